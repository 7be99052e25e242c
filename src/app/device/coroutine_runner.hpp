#pragma once
// Frame-timed routines for plain classes. A routine is a task factory taking the runner's cancellation
// token; it advances with the frame loop through the waits it asks for (tasks::NextFrame, tasks::Delay, ...)
// and is cancelled when its handle is stopped or the runner goes away. An error a routine throws (other than
// cancellation) is logged.
#include <functional>
#include <memory>

#include "engine/di/deps.hpp"
#include "engine/tasks/cancellation.hpp"
#include "engine/tasks/task.hpp"

namespace tessaline::app::device {

using Routine = std::function<engine::tasks::Task<void>(engine::tasks::CancellationToken)>;

class CoroutineHandle {
public:
    CoroutineHandle() = default;
    bool IsValid() const { return static_cast<bool>(_state); }
    bool IsDone() const;
    // Cancels the routine at its next wait.
    void Stop();

    struct State;  // shared with the running routine

private:
    friend class CoroutineRunner;
    std::shared_ptr<State> _state;
};

class ICoroutineRunner {
public:
    virtual ~ICoroutineRunner() = default;
    virtual CoroutineHandle StartCoroutine(Routine routine) = 0;
};

class CoroutineRunner : public ICoroutineRunner {
public:
    using Dependencies = engine::di::Deps<>;
    CoroutineRunner() = default;
    ~CoroutineRunner() override;
    CoroutineRunner(const CoroutineRunner&) = delete;
    CoroutineRunner& operator=(const CoroutineRunner&) = delete;

    // An empty routine gives an invalid handle.
    CoroutineHandle StartCoroutine(Routine routine) override;

private:
    engine::tasks::CancellationTokenSource _life;
};

}  // namespace tessaline::app::device
