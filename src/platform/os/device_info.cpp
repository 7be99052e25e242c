/*
 * Computes one identifier on the first call and hands out copies of it for the rest of the
 * process.
 */
#include "platform/os/device_info.hpp"

#include <fstream>
#include <mutex>

#include "platform/crypto/digest.hpp"
#include "platform/crypto/uuid.hpp"

namespace tessaline::platform::os {

std::string DeviceUniqueIdentifier() {
    static std::once_flag once;
    static std::string id;
    // Concurrent first callers wait here until id is filled; afterwards it is only read, so no
    // further lock is needed.
    std::call_once(once, [] {
        for (const char* file : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
            std::ifstream in(file);
            std::string machine;
            // A missing, unreadable or empty first file leads on to the second.
            if (in && std::getline(in, machine) && !machine.empty()) {
                id = crypto::Md5Hex("tessaline:" + machine);
                return;
            }
        }
        id = crypto::Md5Hex("tessaline:" + crypto::Uuid::V4().ToString());
    });
    return id;
}

}  // namespace tessaline::platform::os
