# Sourced by the scripts that photograph the program (make-screenshot,
# make-manual-pictures): vaskolin-demo in a fresh home folder on a virtual
# display of its own under openbox, and the xdotool steps they share.
# Everything started here ends, and the scratch folder goes, when the
# sourcing script exits.

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# The program to photograph: the script's argument, else vaskolin-demo
# built with the dev preset.
demo_program() {
  if [[ -n "${1:-}" ]]; then
    realpath "$1"
    return
  fi
  cmake --preset dev >/dev/null
  cmake --build --preset dev --target vaskolin-demo >&2
  echo "$root/build/dev/src/app/vaskolin-demo"
}

scratch=$(mktemp -d)
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; --i)); do
    kill "${pids[i]}" 2>/dev/null || true
    wait "${pids[i]}" 2>/dev/null || true
  done
  rm -rf "$scratch"
}
trap cleanup EXIT

# Starts Xvfb and openbox and exports DISPLAY.
start_virtual_display() {
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$scratch/display" >/dev/null 2>&1 &
  pids+=($!)
  for ((i = 0; i < 100; ++i)); do
    [[ -s "$scratch/display" ]] && break
    sleep 0.1
  done
  [[ -s "$scratch/display" ]] || {
    echo "The virtual display did not start within 10 s." >&2
    exit 1
  }
  DISPLAY=:$(head -n 1 "$scratch/display")
  export DISPLAY
  openbox >/dev/null 2>&1 &
  pids+=($!)
}

# Starts the program in an empty home folder, as at a clinic's first start.
start_program() {
  mkdir -p "$scratch/home" "$scratch/run"
  chmod 700 "$scratch/run"
  (cd "$scratch/home" &&
    exec env -i PATH=/usr/bin:/bin HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/run" \
      DISPLAY="$DISPLAY" QT_QPA_PLATFORM=xcb "$1") &
  pids+=($!)
}

# Waits for a window whose title starts so (the titles' plain letters
# only, xdotool matches no others) and prints its id.
window() {
  timeout 30 xdotool search --sync --onlyvisible --name "^$1" | head -n 1 || {
    echo "No window \"$1\" within 30 s." >&2
    return 1
  }
}

# Waits until no window's title starts so.
window_gone() {
  for ((i = 0; i < 50; ++i)); do
    xdotool search --onlyvisible --name "^$1" >/dev/null || return 0
    sleep 0.2
  done
  echo "The window \"$1\" stays open." >&2
  return 1
}

# Answers the message a first start shows, "Poprvé", and waits until it
# is gone.
answer_first_start() {
  local message
  message=$(window Popr)
  xdotool windowactivate --sync "$message" key Return
  window_gone Popr
}

# Chooses the first port in the open probe settings dialog, leaving it open.
choose_first_port() {
  xdotool mousemove --window "$1" 220 30 click 1
  sleep 0.5
  xdotool key Down Return
  sleep 0.5
}
