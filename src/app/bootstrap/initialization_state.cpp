/*
 * Entering the state launches the start-up sequence as a detached coroutine and returns at once.
 * That coroutine walks the injected step list in order, logs each step's start and outcome, and
 * reports the end through a flag it shares with the state object.
 */
#include "app/bootstrap/error_text.hpp"
#include "app/bootstrap/initialization_state.hpp"

#include "app/bootstrap/step_name.hpp"
#include "engine/core/exceptions.hpp"
#include "engine/loop/frame_loop.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"

namespace tessaline::app::bootstrap {

using foundation::logging::LogManager;

engine::tasks::Task<void> InitializationState::OnEnter() {
    // The one pointer of the desktop build is the only touch; there is no multi-touch to switch off.
    if (auto* loop = engine::loop::FrameLoop::Current()) loop->SetTargetFrameRate(TargetFrameRate);
    InitializeBootstrap().Forget();
    co_return;
}

engine::tasks::Task<void> InitializationState::InitializeBootstrap() {
    // Shared copies of the list and the flag live in the coroutine frame, so nothing after an
    // await needs this object to exist.
    auto steps = _initialSequenceSteps;
    auto finished = _sequenceFinished;
    auto log = LogManager::GetLogger<InitializationState>();
    engine::tasks::CancellationToken never;
    for (const auto& step : *steps) {
        const std::string name = StepName(*step);
        foundation::logging::LogInformation(log, "Start-up step {0} started", name);
        try {
            co_await step->Initialize(never);
            foundation::logging::LogInformation(log, "Start-up step {0} completed", name);
        } catch (const engine::OperationCanceledException&) {
            // The finished flag stays false and later steps never start.
            co_return;  // shutdown
        } catch (...) {
            foundation::logging::LogError(log, "Start-up step {0} failed: {1}", name, CurrentErrorText());
        }
    }
    *finished = true;
}

}  // namespace tessaline::app::bootstrap
