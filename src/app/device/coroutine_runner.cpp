/*
 * Starts frame-timed tasks and gives each one two ways to be cancelled: its handle and the
 * runner's lifetime. Both reach the routine through one linked token, and a state object shared by
 * handle and task carries the done flag back.
 */
#include "app/device/coroutine_runner.hpp"

#include "engine/core/exceptions.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"

namespace tessaline::app::device {
namespace tasks = engine::tasks;
namespace logging = foundation::logging;

struct CoroutineHandle::State {
    tasks::CancellationTokenSource source;
    bool done = false;
    explicit State(tasks::CancellationTokenSource s) : source(std::move(s)) {}
};

bool CoroutineHandle::IsDone() const { return !_state || _state->done; }

void CoroutineHandle::Stop() {
    if (_state && !_state->done) _state->source.Cancel();
}

namespace {

// Taking both arguments by value keeps the routine's captures and the state alive in the task
// while it waits, even after the caller drops its handle.
tasks::Task<void> Run(Routine routine, std::shared_ptr<CoroutineHandle::State> state) {
    try {
        co_await routine(state->source.Token());
    } catch (const engine::OperationCanceledException&) {
    } catch (const std::exception& e) {
        logging::LogError(logging::LogManager::GetLogger<CoroutineRunner>(), "A routine failed: {0}",
                          std::string(e.what()));
    }
    // Reached after a cancellation or a logged error as well, so IsDone does not mean success.
    state->done = true;
}

}  // namespace

CoroutineRunner::~CoroutineRunner() { _life.Cancel(); }

CoroutineHandle CoroutineRunner::StartCoroutine(Routine routine) {
    CoroutineHandle handle;
    if (!routine) return handle;
    // Linked to _life, so the destructor's Cancel reaches this routine too.
    handle._state = std::make_shared<CoroutineHandle::State>(
        tasks::CancellationTokenSource::CreateLinkedTokenSource({_life.Token()}));
    Run(std::move(routine), handle._state).Forget();
    return handle;
}

}  // namespace tessaline::app::device
