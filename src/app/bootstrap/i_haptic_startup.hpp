#pragma once
// The haptics start-up, as the start-up steps ask it of the haptic service.

namespace tessaline::app::bootstrap {

class IHapticStartup {
public:
    virtual ~IHapticStartup() = default;
    virtual void Initialize() = 0;
};

}  // namespace tessaline::app::bootstrap
