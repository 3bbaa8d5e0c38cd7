#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

// Root passes every permission check, so a read-only directory would not
// stop it. For its lifetime this drops that override from the process's
// effective capabilities: the owner's permission bits then apply as they
// do for an ordinary account. Nothing changes for an ordinary account.
class PermissionChecks {
public:
    PermissionChecks() {
        header.version = _LINUX_CAPABILITY_VERSION_3;
        if (syscall(SYS_capget, &header, saved) != 0) {
            return;
        }
        __user_cap_data_struct reduced[2] = {saved[0], saved[1]};
        reduced[0].effective &= ~(1u << CAP_DAC_OVERRIDE | 1u << CAP_DAC_READ_SEARCH);
        dropped = syscall(SYS_capset, &header, reduced) == 0;
    }
    ~PermissionChecks() {
        if (dropped) {
            syscall(SYS_capset, &header, saved);
        }
    }
    PermissionChecks(const PermissionChecks&) = delete;
    PermissionChecks& operator=(const PermissionChecks&) = delete;

private:
    __user_cap_header_struct header{};
    __user_cap_data_struct saved[2]{};
    bool dropped = false;
};
