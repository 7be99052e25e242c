#pragma once
// TutorialVersion3Manager: the first-level tutorial in its word-queue form. Each step is a word queue; a
// step is done when the player's released chains have brought every word of the queue (or, for a group
// step, a group of the queue's size whose category was recorded), or when the plus button is pressed. Each
// step is announced with TutorialSignals::ShowHandVersion3; after the last one (or a skip) the tutorial ends
// through the same finishing signals as the classic sequence. A plus press on the last step ends the
// tutorial instead of announcing a step past the queues. Initialize() starts a run from step 0; the manager
// unsubscribes itself when it finishes. Main loop only.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/content/presentation_configs.hpp"
#include "app/save/user_fwd.hpp"
#include "app/ports/ads/ads_service_decorator.hpp"
#include "app/ports/ads/i_ads_events_provider.hpp"
#include "app/ports/analytics/i_analytics.hpp"
#include "app/signals/feature_signals.hpp"
#include "app/states/app_state_machine.hpp"
#include "app/states/tickable_manager.hpp"
#include "engine/di/deps.hpp"
#include "engine/signals/signal_bus.hpp"
#include "engine/tasks/cancellation.hpp"
#include "engine/tasks/task.hpp"

namespace tessaline::game::presentation {

class TutorialVersion3Manager {
public:
    static constexpr int Delay = 100;                // ms before the first step is announced
    static constexpr int DelayBeforeWinView = 1000;  // ms between the completed animation and the end

    using Dependencies = engine::di::Deps<engine::signals::SignalBus, app::content::TutorialDescriptionConfig,
                                          app::states::AppStateMachine, app::save::User,
                                          app::ports::ads::AdsServiceDecorator, app::ports::analytics::IAnalytics,
                                          app::ports::ads::IAdsEventsProvider, app::states::TickableManager>;
    TutorialVersion3Manager(std::shared_ptr<engine::signals::SignalBus> signalBus,
                            std::shared_ptr<app::content::TutorialDescriptionConfig> config,
                            std::shared_ptr<app::states::AppStateMachine> appStateMachine,
                            std::shared_ptr<app::save::User> user,
                            std::shared_ptr<app::ports::ads::AdsServiceDecorator> adsService,
                            std::shared_ptr<app::ports::analytics::IAnalytics> analytics,
                            std::shared_ptr<app::ports::ads::IAdsEventsProvider> adsEventsProvider,
                            std::shared_ptr<app::states::TickableManager> tickableManager);
    ~TutorialVersion3Manager();

    void Initialize();
    void Dispose();

    bool IsTutorialActive() const;
    int CurrentStep() const { return _currentStepCount; }
    // Texts collected in a step so far (empty when none).
    std::vector<std::string> CompletedStep(int step) const;

    void OnEndStep(const app::signals::TutorialSignals::EndStep& signal);
    void OnPlusButtonClick();
    void OnSkipTutorial();

private:
    engine::tasks::Task<void> StartTutorial();
    engine::tasks::Task<void> FinishTutorial();
    void SendAnalytics();
    void Announce();
    void Start(engine::tasks::Task<void> task);

    std::shared_ptr<engine::signals::SignalBus> _signalBus;
    std::shared_ptr<app::content::TutorialDescriptionConfig> _config;
    std::shared_ptr<app::states::AppStateMachine> _appStateMachine;
    std::shared_ptr<app::save::User> _user;
    std::shared_ptr<app::ports::ads::AdsServiceDecorator> _adsService;
    std::shared_ptr<app::ports::analytics::IAnalytics> _analytics;
    std::shared_ptr<app::ports::ads::IAdsEventsProvider> _adsEventsProvider;
    std::shared_ptr<app::states::TickableManager> _tickableManager;

    int _currentStepCount = 0;
    std::map<int, std::vector<std::string>> _completedSteps;
    std::vector<engine::signals::Subscription> _subscriptions;
    engine::tasks::CancellationTokenSource _life;
};

}  // namespace tessaline::game::presentation
