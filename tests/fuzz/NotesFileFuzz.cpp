// A patient's notes file data/0/3.mem holds the input: the notes read are
// the file's Windows-1250 text with every line end made one "\n", and can
// be written back as they are.

#include "FuzzedStore.h"
#include "model/Cp1250.h"
#include "store/NotesFile.h"
#include "store/PatientsFile.h"

#include <optional>

namespace {

// CR LF, a lone CR and a lone LF each become one LF.
std::string WithLfLineEnds(std::string_view bytes) {
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r') {
            text.push_back('\n');
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n') {
                ++i;
            }
        } else {
            text.push_back(bytes[i]);
        }
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = InputBytes(data, size);
    const std::string path = "data/0/3.mem";

    FuzzedStore store(path, bytes);
    std::optional<QString> notes, patientNotes;
    const bool completed = store.ReadOnly([&] {
        notes = ReadNotesFile(path);
        patientNotes = ReadPatientNotes(store.session);
    });
    Require(completed || bytes.size() > largestNotesFile, "a notes file of sane length is read");
    if (!completed) {
        return 0;
    }
    Require(notes && patientNotes && *notes == *patientNotes,
            "the patient's notes are read from his notes file");
    Require(!notes->contains(QLatin1Char('\r')), "notes hold no CR: every line ends in \\n");
    const auto encoded = Cp1250::Encode(*notes);
    Require(encoded.has_value(), "notes read can be written back");
    Require(*encoded == WithLfLineEnds(bytes), "notes are the file's text with its line ends");
    return 0;
}
