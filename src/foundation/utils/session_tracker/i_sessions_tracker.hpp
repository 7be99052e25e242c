#pragma once
namespace tessaline::foundation::utils::session_tracker {

// Launch counting. Initialize is called once per run by the first start-up step, not by the container.
class ISessionsTracker {
public:
    virtual ~ISessionsTracker() = default;
    // Number of the current launch; 0 until Initialize.
    virtual int SessionNumber() const = 0;
    virtual void Initialize() = 0;
};

}  // namespace tessaline::foundation::utils::session_tracker
