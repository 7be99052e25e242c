#pragma once
// The analytics front that the game's screens and flows report through.

namespace tessaline::services::backend {

class IAnalytics {
public:
    virtual ~IAnalytics() = default;
};

// Least form until the analytics router exists: reports nothing.
class Analytics : public IAnalytics {};

}  // namespace tessaline::services::backend
