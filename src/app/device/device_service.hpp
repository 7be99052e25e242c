#pragma once
// Whether the device is a tablet or a foldable (layouts then shrink).
#include <string>

#include "engine/di/deps.hpp"

namespace tessaline::app::device {

class IDeviceService {
public:
    virtual ~IDeviceService() = default;
    virtual bool IsDeviceHasNonStandardResolution() = 0;
};

// The device name as the platform reports it: the DMI product name, else the host name, else "".
std::string ReadPlatformDeviceName();

class AndroidDeviceService : public IDeviceService {
public:
    using Dependencies = engine::di::Deps<>;
    AndroidDeviceService() : AndroidDeviceService(ReadPlatformDeviceName()) {}
    explicit AndroidDeviceService(std::string deviceName) : _deviceName(std::move(deviceName)) {}

    // True when the device name contains "Tab" or "Fold", ignoring case.
    bool IsDeviceHasNonStandardResolution() override;
    const std::string& DeviceName() const { return _deviceName; }

private:
    std::string _deviceName;
};

}  // namespace tessaline::app::device
