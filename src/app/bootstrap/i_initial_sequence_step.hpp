#pragma once
#include <memory>
#include <vector>

#include "engine/tasks/cancellation.hpp"
#include "engine/tasks/task.hpp"

namespace tessaline::app::bootstrap {

// One start-up step. The task completes when the step's work is done (at once for synchronous work); failures
// are reported as values or logs.
class IInitialSequenceStep {
public:
    virtual ~IInitialSequenceStep() = default;
    virtual engine::tasks::Task<void> Initialize(engine::tasks::CancellationToken token) = 0;
};

using InitialSequenceSteps = std::vector<std::shared_ptr<IInitialSequenceStep>>;

}  // namespace tessaline::app::bootstrap
