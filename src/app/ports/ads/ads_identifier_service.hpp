#pragma once
#include "engine/tasks/cancellation.hpp"
#include "engine/tasks/task.hpp"

namespace tessaline::app::ports::ads {

// Reads the advertising id and whether ad tracking is allowed. Bound under its class, single.
class AdsIdentifierService {
public:
    virtual ~AdsIdentifierService() = default;
    virtual engine::tasks::Task<void> Initialize(engine::tasks::CancellationToken token) = 0;
    // Valid once Initialize completed.
    bool TrackingAllowed = false;
};

}  // namespace tessaline::app::ports::ads
