#pragma once
#include <functional>

#include "engine/tasks/task.hpp"

namespace tessaline::app::states {

// One state of a StateMachine.
class IState {
public:
    virtual ~IState() = default;
    // Becomes active.
    virtual void Enter() = 0;
    // Stops being active, then calls onExit when given.
    virtual void Exit(const std::function<void()>& onExit) = 0;
    virtual engine::tasks::Task<void> OnEnter() = 0;
    virtual void OnExit() = 0;
};

}  // namespace tessaline::app::states
