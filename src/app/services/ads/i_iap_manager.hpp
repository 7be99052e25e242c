/*
 * Abstract contract for a manager that is started by a separate Initialize call.
 */
#pragma once

namespace tessaline::app::services::ads {

class IIAPManager {
public:
    virtual ~IIAPManager() = default;
    virtual void Initialize() = 0;
};

}  // namespace tessaline::app::services::ads
