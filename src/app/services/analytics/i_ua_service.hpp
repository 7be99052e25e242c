#pragma once

namespace tessaline::app::services::analytics {

class IUAService {
public:
    virtual ~IUAService() = default;
    // Subscribes the user-acquisition milestone events.
    virtual void Initialize() = 0;
};

}  // namespace tessaline::app::services::analytics
