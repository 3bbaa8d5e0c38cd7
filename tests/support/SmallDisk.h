#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>

#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>

// A disk that fills up: a tmpfs mounted on a new folder, seen by this
// process alone, which first moves into a mount namespace of its own so
// that nothing of it reaches the rest of the system. Mounting needs root;
// where it is not allowed, Mounted() is false and the test skips.
class SmallDisk {
public:
    SmallDisk(const std::filesystem::path& folder, std::uint64_t bytes)
        : path(std::filesystem::absolute(folder)) {
        std::filesystem::create_directory(path);
        mounted = ::unshare(CLONE_NEWNS) == 0 &&
                  ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                  ::mount("tmpfs", path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                          ("mode=0700,size=" + std::to_string(bytes)).c_str()) == 0;
    }
    ~SmallDisk() {
        if (mounted) {
            ::umount2(path.c_str(), MNT_DETACH);
        }
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return mounted; }

    // Resizes the disk so that about this many bytes are free, in whole
    // pages and at least one, with what it holds kept.
    bool LeaveFree(std::uint64_t bytes) const {
        struct statvfs disk {};
        if (::statvfs(path.c_str(), &disk) != 0) {
            return false;
        }
        const std::uint64_t used = std::uint64_t(disk.f_blocks - disk.f_bfree) * disk.f_frsize;
        return ::mount(
                   nullptr, path.c_str(), nullptr, MS_REMOUNT | MS_NOSUID | MS_NODEV,
                   ("size=" + std::to_string(std::max<std::uint64_t>(used + bytes, 1))).c_str()) ==
               0;
    }

private:
    std::filesystem::path path;
    bool mounted = false;
};
