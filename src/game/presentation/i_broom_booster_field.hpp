#pragma once
// The play field's broom sweep, as the gameplay screen and its booster buttons ask it.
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
