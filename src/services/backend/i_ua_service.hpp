#pragma once

namespace tessaline::services::backend {

class IUAService {
public:
    virtual ~IUAService() = default;
    // Subscribes the user-acquisition milestone events.
    virtual void Initialize() = 0;
};

// Least form: no milestone events yet.
class LeastUAService : public IUAService {
public:
    void Initialize() override { initialized = true; }
    bool initialized = false;
};

}  // namespace tessaline::services::backend
