#pragma once
// Facts of the device and the build the backend login reports. Any thread.
#include <string>

namespace tessaline::platform::os {

// A stable identifier of this device for this game: the MD5 of the game's name and the system's machine id
// (so the machine id itself never leaves the device); without a machine id, a random identifier kept for the run.
std::string DeviceUniqueIdentifier();
// The application identifier.
inline std::string ApplicationIdentifier() { return "com.quorvel.tessaline"; }
// The running platform as the engine names it.
inline std::string PlatformName() { return "LinuxPlayer"; }

}  // namespace tessaline::platform::os
