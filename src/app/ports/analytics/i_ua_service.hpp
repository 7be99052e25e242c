#pragma once

namespace tessaline::app::ports::analytics {

class IUAService {
public:
    virtual ~IUAService() = default;
    // Subscribes the user-acquisition milestone events.
    virtual void Initialize() = 0;
};

}  // namespace tessaline::app::ports::analytics
