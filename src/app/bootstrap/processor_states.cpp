/*
 * Two steps that are themselves made of steps: one starts its list side by side and waits for all
 * of it, the other runs its list in order but waits only a bounded time. Both start their children
 * through StartGuarded, which turns a child's exception into a log entry, so one failure cannot
 * stop the siblings.
 */
#include "app/bootstrap/error_text.hpp"
#include "app/bootstrap/processor_states.hpp"

#include "app/bootstrap/step_name.hpp"
#include "engine/core/exceptions.hpp"
#include "engine/tasks/scheduler.hpp"
#include "engine/tasks/when_all.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"

namespace tessaline::app::bootstrap {

using foundation::logging::LogManager;
namespace tasks = engine::tasks;

namespace {

// Awaits one step; an error is logged with the step's name and the wrapper completes normally.
tasks::Task<void> Guarded(std::shared_ptr<IInitialSequenceStep> step, tasks::Task<void> running) {
    // The step is held by value in this coroutine's frame, which keeps it alive until its task
    // ends.
    try {
        co_await running;
    } catch (...) {
        foundation::logging::LogError(LogManager::GetLogger("InitializationState"), "Start-up step {0} failed: {1}",
                                      StepName(*step), CurrentErrorText());
    }
}

// Catches what the Initialize call itself throws, before there is a task to await; Guarded handles
// errors that come out of the await.
tasks::Task<void> StartGuarded(const std::shared_ptr<IInitialSequenceStep>& step, tasks::CancellationToken token) {
    tasks::Task<void> running;
    try {
        running = step->Initialize(token);
    } catch (...) {
        foundation::logging::LogError(LogManager::GetLogger("InitializationState"), "Start-up step {0} failed: {1}",
                                      StepName(*step), CurrentErrorText());
        co_return;
    }
    co_await Guarded(step, std::move(running));
}

}  // namespace

ParallelProcessorState::ParallelProcessorState(InitialSequenceSteps initialSequenceSteps)
    : _initialSequenceSteps(std::move(initialSequenceSteps)) {}

tasks::Task<void> ParallelProcessorState::Initialize(tasks::CancellationToken token) {
    std::vector<tasks::Task<void>> running;
    running.reserve(_initialSequenceSteps.size());
    // Step errors end inside StartGuarded, so WhenAll does not see them as failures.
    for (const auto& step : _initialSequenceSteps) running.push_back(StartGuarded(step, token));
    co_await tasks::WhenAll(std::move(running));
}

BackgroundProcessorState::BackgroundProcessorState(std::shared_ptr<BackgroundLoadingProvider> backgroundLoadingProvider,
                                                   InitialSequenceSteps backgroundSequenceSteps)
    : _backgroundLoadingProvider(std::move(backgroundLoadingProvider)),
      _backgroundSequenceSteps(std::move(backgroundSequenceSteps)),
      _logger(LogManager::GetLogger<BackgroundProcessorState>()) {}

tasks::Task<void> BackgroundProcessorState::InitializeSteps(tasks::CancellationToken token) {
    // The list is copied so the steps outlive this object when they run on in the background.
    // Each step is guarded: one that throws is logged and the next still runs.
    InitialSequenceSteps steps = _backgroundSequenceSteps;
    for (const auto& step : steps) co_await StartGuarded(step, token);
}

tasks::Task<void> BackgroundProcessorState::Initialize(tasks::CancellationToken token) {
    // Local copies, because the code after the wait must not depend on this object's members.
    auto logger = _logger;
    auto provider = _backgroundLoadingProvider;
    tasks::Task<void> steps = InitializeSteps(token);
    // The bound is given in milliseconds: 5 * 1000 = 5000.
    tasks::Task<void> bound = tasks::Delay(SyncWaitingTime * 1000, token);
    // The result is the index of the task that ended first: 0 for the steps, 1 for the time bound.
    const std::size_t first = co_await tasks::WhenAny(steps, bound);
    if (first == 0) {
        // A throwing step is already logged by StartGuarded and does not fault this task; only an
        // error outside the guards does.
        if (steps.IsFaulted()) {
            foundation::logging::LogError(logger, "A background step failed: {0}",
                                          engine::DescribeException(steps.Exception()));
        } else {
            foundation::logging::LogInformation(logger, "All background steps completed before waiting time.");
        }
        co_return;
    }
    foundation::logging::LogInformation(
        logger, "Waiting time for background steps finished. Some steps are still running in the background.");
    // Reached only when the bound ended first; steps that finish in time leave the provider
    // unswitched.
    provider->SwitchStateToBackground();
}

}  // namespace tessaline::app::bootstrap
