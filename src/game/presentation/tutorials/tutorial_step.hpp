#pragma once
// TutorialStep: one step of a tutorial sequence. Run() announces the step (its start actions: the hand of
// the step, then the wait for StepCompleted), waits frame by frame until the field or the plus button reports
// the step completed, then runs its completion actions (HideHand, the unsubscription) and ends. A completed
// step banks the tutorial time and reports "g_tutorial_step"; a skipped one ends without a report, also when
// the skip comes while the step still waits out its delay (it then never shows its hand). Main loop only.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/save/user_fwd.hpp"
#include "app/ports/ads/i_ads_events_provider.hpp"
#include "app/ports/analytics/i_analytics.hpp"
#include "app/signals/feature_signals.hpp"
#include "app/states/tickable_manager.hpp"
#include "engine/di/deps.hpp"
#include "engine/signals/signal_bus.hpp"
#include "engine/tasks/cancellation.hpp"
#include "engine/tasks/task.hpp"

namespace tessaline::game::presentation {

enum class TutorialStepEndCondition : int { Immediate = 0, StepCompleted = 1, AddWords = 2 };

class ITutorialStep {
public:
    virtual ~ITutorialStep() = default;
    virtual engine::tasks::Task<void> Run(engine::tasks::CancellationToken token) = 0;
};

class TutorialStep : public ITutorialStep {
public:
    using Dependencies =
        engine::di::Deps<app::save::User, engine::signals::SignalBus, app::ports::analytics::IAnalytics,
                         app::states::TickableManager, app::ports::ads::IAdsEventsProvider>;
    TutorialStep(std::shared_ptr<app::save::User> user, std::shared_ptr<engine::signals::SignalBus> signalBus,
                 std::shared_ptr<app::ports::analytics::IAnalytics> analytics,
                 std::shared_ptr<app::states::TickableManager> tickableManager,
                 std::shared_ptr<app::ports::ads::IAdsEventsProvider> adsEventsProvider);

    TutorialStep& SetDelay(float seconds);
    // At the start fires TutorialSignals::ShowHand(animationIndex); at the end HideHand. The step's report
    // names this hand (the first when the step shows none).
    TutorialStep& ShowHand(int animationIndex);
    TutorialStep& EndCondition(TutorialStepEndCondition condition);

    // Throws std::out_of_range for an end condition other than StepCompleted and AddWords. The step object
    // must outlive the task (the sequence keeps it).
    engine::tasks::Task<void> Run(engine::tasks::CancellationToken token) override;

    bool IsRunning() const { return _isRunning; }

private:
    void ProcessEndCondition();
    void Stop();
    void OnSkipTutorial();

    std::vector<std::function<void()>> _onStart, _onComplete;
    std::optional<float> _delay;
    int _animationIndex = 0;
    bool _isRunning = false;
    bool _skipped = false;
    TutorialStepEndCondition _endCondition = TutorialStepEndCondition::Immediate;

    std::shared_ptr<app::save::User> _user;
    std::shared_ptr<engine::signals::SignalBus> _signalBus;
    std::shared_ptr<app::ports::analytics::IAnalytics> _analytics;
    std::shared_ptr<app::states::TickableManager> _tickableManager;
    std::shared_ptr<app::ports::ads::IAdsEventsProvider> _adsEventsProvider;
    engine::signals::Subscription _skip, _stepCompleted;
};

}  // namespace tessaline::game::presentation
