#pragma once
// Makes file permissions apply to this thread even when it runs as root, by dropping CAP_DAC_OVERRIDE and
// CAP_DAC_READ_SEARCH from its effective capabilities until destruction. Active() says whether a read-only
// folder now stops this thread (false when the capabilities could not be dropped).
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>

namespace tessaline::testing {

class NoFileOverride {
public:
    NoFileOverride() {
        if (::geteuid() != 0) {
            _active = true;
            return;
        }
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2]{};
        if (::syscall(SYS_capget, &header, data) != 0) return;
        std::memcpy(_saved, data, sizeof data);
        for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) data[cap / 32].effective &= ~(1u << (cap % 32));
        _dropped = ::syscall(SYS_capset, &header, data) == 0;
        _active = _dropped;
    }
    ~NoFileOverride() {
        if (!_dropped) return;
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        ::syscall(SYS_capset, &header, _saved);
    }
    NoFileOverride(const NoFileOverride&) = delete;
    NoFileOverride& operator=(const NoFileOverride&) = delete;

    bool Active() const { return _active; }

private:
    __user_cap_data_struct _saved[2]{};
    bool _dropped = false;
    bool _active = false;
};

}  // namespace tessaline::testing
