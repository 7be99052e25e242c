#pragma once
// What the gameplay screen and its booster buttons ask of the services around them besides the ads front: the
// field's broom sweep. The services live in higher layers and bind these ports.
#include "engine/tasks/task.hpp"

namespace tessaline::game::presentation {

// The play field's broom sweep.
class IBroomBoosterField {
public:
    virtual ~IBroomBoosterField() = default;
    // True when there is nothing to sweep.
    virtual bool IsCanBroomBoosterUsing() = 0;
    // Only after IsCanBroomBoosterUsing answered false.
    virtual engine::tasks::Task<void> OnBroomBoosterUsedAsync() = 0;
};

}  // namespace tessaline::game::presentation
