/*
 * Builds a step from chained setters that fill two action lists, then plays those lists around a
 * frame-by-frame wait. _isRunning joins the parts: Run raises it, a signal callback lowers it
 * through Stop or OnSkipTutorial, and the loop in Run sees that when it next checks. The setters
 * must be called before Run, which adds its own actions behind theirs.
 */
#include "game/presentation/tutorials/tutorial_step.hpp"

#include <stdexcept>

#include "app/save/user.hpp"
#include "engine/tasks/scheduler.hpp"

namespace tessaline::game::presentation {

namespace sig = app::signals;
using TutorialPlacement = app::ports::analytics::TutorialStepParams::TutorialStepPlacement;
using app::ports::analytics::TutorialStepParams;

TutorialStep::TutorialStep(std::shared_ptr<app::save::User> user, std::shared_ptr<engine::signals::SignalBus> signalBus,
                           std::shared_ptr<app::ports::analytics::IAnalytics> analytics,
                           std::shared_ptr<app::states::TickableManager> tickableManager,
                           std::shared_ptr<app::ports::ads::IAdsEventsProvider> adsEventsProvider)
    : _user(std::move(user)),
      _signalBus(std::move(signalBus)),
      _analytics(std::move(analytics)),
      _tickableManager(std::move(tickableManager)),
      _adsEventsProvider(std::move(adsEventsProvider)) {}

TutorialStep& TutorialStep::SetDelay(float seconds) {
    _delay = seconds;
    return *this;
}

// The index is also stored because Stop builds the report from it.
TutorialStep& TutorialStep::ShowHand(int animationIndex) {
    _animationIndex = animationIndex;
    _onStart.push_back([this, animationIndex] { _signalBus->Fire(sig::TutorialSignals::ShowHand(animationIndex)); });
    _onComplete.push_back([this] { _signalBus->Fire(sig::TutorialSignals::HideHand{}); });
    return *this;
}

TutorialStep& TutorialStep::EndCondition(TutorialStepEndCondition condition) {
    _endCondition = condition;
    return *this;
}

// Appends to both action lists, so it must run once per step object; a second call would double
// the actions.
void TutorialStep::ProcessEndCondition() {
    // Subscribed before the delay begins, so a skip during the wait is noticed and Run passes over
    // the start actions.
    _skip = _signalBus->Subscribe<sig::TutorialSignals::SkipTutorial>([this] { OnSkipTutorial(); });
    switch (_endCondition) {
        case TutorialStepEndCondition::StepCompleted:
        case TutorialStepEndCondition::AddWords:
            // The plus button reports StepCompleted in the tutorial, so an AddWords step ends the same way.
            _onStart.push_back([this] {
                // Made only when the start actions run, so a StepCompleted fired during this
                // step's delay does not end it.
                _stepCompleted = _signalBus->Subscribe<sig::TutorialSignals::StepCompleted>([this] { Stop(); });
            });
            _onComplete.push_back([this] { _stepCompleted.Unsubscribe(); });
            return;
        default:
            // Immediate, the default, lands here, so EndCondition must be called first. The handle
            // is released now because the throw keeps Run from reaching its own release.
            _skip.Unsubscribe();
            throw std::out_of_range("_endCondition");
    }
}

engine::tasks::Task<void> TutorialStep::Run(engine::tasks::CancellationToken token) {
    ProcessEndCondition();
    // Seconds become whole milliseconds: 0.5 gives 500. A delay of 0 still goes through Delay,
    // while an unset one does not.
    if (_delay) co_await engine::tasks::Delay(static_cast<int>(*_delay * 1000.0f), token);
    if (!_skipped) {
        // Raised before the start actions, so one that completes the step at once is not
        // overwritten and the loop ends immediately.
        _isRunning = true;
        for (const auto& action : _onStart) action();
        while (_isRunning) co_await engine::tasks::NextFrame(token);
        // Also reached when a skip ends a running step, so the hand is hidden then too.
        for (const auto& action : _onComplete) action();
    }
    _skip.Unsubscribe();
}

void TutorialStep::Stop() {
    // Keeps a step to one report and ignores a completion that arrives after a skip.
    if (!_isRunning) return;
    _isRunning = false;
    _user->SetLastPlayedLevelTimeSpentTutorial(_user->LastPlayedLevelTimeSpentTutorial() +
                                               _tickableManager->GetElapsedTime());
    TutorialStepParams params;
    const bool fromSettings = _user->IsTutorialFromSettings();
    params.placement = fromSettings ? TutorialPlacement::Settings : TutorialPlacement::Install;
    // Reports count from 1: hand 0 is step 1.
    params.stepOrder = _animationIndex + 1;
    params.secCount = _user->LastPlayedLevelTimeSpentTutorial();
    params.adsRemoved = fromSettings && _adsEventsProvider && _adsEventsProvider->IsAdsRemoved();
    _analytics->g_tutorial_step(params);
    _user->SetLastPlayedLevelTimeSpentTutorial(0);
}

void TutorialStep::OnSkipTutorial() {
    _isRunning = false;
    _skipped = true;
    _skip.Unsubscribe();
}

}  // namespace tessaline::game::presentation
