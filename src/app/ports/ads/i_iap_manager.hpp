#pragma once

namespace tessaline::app::ports::ads {

class IIAPManager {
public:
    virtual ~IIAPManager() = default;
    virtual void Initialize() = 0;
};

}  // namespace tessaline::app::ports::ads
