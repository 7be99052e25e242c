#pragma once
// The hub screen of the main-menu state. Each opening settles what a level left behind on a fail or
// no-more-moves screen (the pending fail of the save: reported once, level progress cleared), fires
// GameplaySignal.MenuScreenLoaded, refreshes the play label and chooses the daily views and the logo. The
// play button starts the current default level afresh or continues it; it runs once per opening however often
// it is tapped. The settings button opens SettingsScreen. While open it listens to the application's pause
// notice, the daily, no-ads and event signals and the locale change; all end when the screen closes. The
// menu is drawn beneath the other screens from its creation, and its labels are set before its fade-in.
#include <memory>
#include <optional>
#include <vector>

#include "app/config/config_providers_fwd.hpp"
#include "app/content/screen_keys.hpp"
#include "app/save/user_fwd.hpp"
#include "app/ports/ads/ads_service_decorator.hpp"
#include "app/ports/ads/i_ads_events_provider.hpp"
#include "app/ports/analytics/i_analytics_by_level_type_service.hpp"
#include "app/states/i_screen_flow.hpp"
#include "app/ports/daily_bonus/i_daily_challenge_manager.hpp"
#include "app/ports/events/i_event_service.hpp"
#include "engine/di/injected.hpp"
#include "engine/scene/object_ptr.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/signals/signal_bus.hpp"
#include "engine/tasks/cancellation.hpp"
#include "engine/ui/text.hpp"
#include "foundation/app_events/i_application_events_listener.hpp"
#include "foundation/app_events/i_application_events_listener_collector.hpp"
#include "foundation/ui_core/i_ui_service.hpp"
#include "foundation/ui_core/ui_screen.hpp"
#include "game/presentation/score_table_views.hpp"
#include "screens/controls/button_binding.hpp"
#include "screens/controls/new_game_button.hpp"

namespace tessaline::app::states {
class AppStateMachine;
}

namespace tessaline::screens {

class MainMenuScreen final : public foundation::ui_core::UIScreen,
                             public foundation::app_events::IApplicationEventsListener {
public:
    using Key = app::content::screen_keys::MainMenuScreen;
    static constexpr int DailyChallengeTutorialTimeOutValue = 500;  // ms

    using Dependencies =
        engine::di::Injected<foundation::ui_core::IUiService, app::save::User, engine::signals::SignalBus,
                             app::states::AppStateMachine, app::states::IScreenFlow,
                             app::ports::analytics::IAnalyticsByLevelTypeService, app::ports::ads::AdsServiceDecorator,
                             app::ports::ads::IAdsEventsProvider, app::config::ScoreAndComboConfigProvider,
                             app::ports::score::IScoreService,
                             foundation::app_events::IApplicationEventsListenerCollector,
                             app::ports::daily_bonus::IDailyChallengeManager, app::ports::events::IEventService>;
    void Inject(Dependencies deps);
    ~MainMenuScreen() override;

    // Authored references (paths in the template).
    engine::scene::ObjectPtr<NewGameButtonSecond> playGameButton;
    engine::scene::ObjectPtr<engine::ui::Button> settingsButton;
    engine::scene::ObjectPtr<engine::scene::SceneObject> forceDailyView, notForceDailyView, dailyCompletedView,
        dailyDisabled, logo, logoUp, dailyChallengeButtonTutorial;
    engine::scene::ObjectPtr<game::presentation::BestScoreView> bestScoreView;
    std::vector<engine::scene::ObjectPtr<engine::scene::SceneObject>> noAdsButtons;

    void StartGame();
    void OnSettingsButtonClick();
    // The pending fail left by a fail or no-more-moves screen, settled once.
    void CheckLevelProgressOnStart();
    // Pause and resume alike: the daily views are chosen again when the force view is the one shown.
    engine::tasks::Task<void> OnPause(bool isPause, engine::tasks::CancellationToken cancellationToken) override;

    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

protected:
    void Awake() override;
    void Start() override;
    void OnShow() override;
    void OnHide() override;

private:
    void SetDailyViews();
    // The daily greeting popup, 500 ms after the opening, while it is due.
    void StartDailyTutorial();
    // `logo` while the daily challenge is activated or an event runs, `logoUp` otherwise.
    void SetLogo();
    void SetBestScore();
    void RefreshEvents();
    void OnLocaleChanged();
    void Unsubscribe();

    Dependencies _deps;

    std::optional<engine::tasks::CancellationTokenSource> _cancellation;
    ButtonBinding _playBinding, _settingsBinding;
    std::vector<engine::signals::Subscription> _subscriptions;
    std::optional<engine::signals::Subscription> _localeChanged;
    bool _pauseListening = false;
    bool _opened = false;
    bool _startRequested = false;
    bool _starting = false;
};

}  // namespace tessaline::screens
