#pragma once
// Returns the player to the main menu after a long absence. On the application's pause notice it records
// the moment (UTC, so a zone or daylight-saving change does not stretch the pause); on the resume notice,
// when at least `force_main_menu_interval` seconds have passed, it settles what the interrupted level left
// pending (the shown fail screen, an unfinished daily day or bonus level), hides every screen, unloads the level and, one
// frame and Delay ms later, enters the main menu. Nothing happens while the first tutorial runs (or is
// replayed), while the remote rule is off, or once GameplaySignal.IgnoreForceMainMenu has been received
// (for the rest of the run). A resume with the key-value "ignore" = 1 (a rewarded video was shown) stays in
// place and clears "ignore" DelaySecond ms later. Main thread only.
#include <memory>
#include <optional>

#include "app/config/config_providers.hpp"
#include "app/ports/levels/i_level_loader.hpp"
#include "app/save/user_fwd.hpp"
#include "app/ports/analytics/i_analytics_by_level_type_service.hpp"
#include "app/states/app_state_machine.hpp"
#include "app/states/i_screen_flow.hpp"
#include "app/ports/daily_bonus/i_bonus_level_manager.hpp"
#include "app/ports/daily_bonus/i_daily_challenge_manager.hpp"
#include "engine/di/deps.hpp"
#include "engine/di/disposable.hpp"
#include "engine/di/initializable.hpp"
#include "engine/loop/application_notices.hpp"
#include "engine/signals/signal_bus.hpp"
#include "engine/tasks/task.hpp"
#include "platform/storage/i_key_value_store.hpp"
#include "platform/time/i_clock.hpp"

namespace tessaline::screens {

class ForceMainMenuService final : public engine::di::IInitializable, public engine::di::IDisposable {
public:
    static constexpr int Delay = 150;
    static constexpr int DelaySecond = 1000;
    static constexpr const char* kIgnoreKey = "ignore";

    using Dependencies = engine::di::Deps<
        app::states::AppStateMachine, engine::signals::SignalBus, app::save::User, app::states::IScreenFlow,
        levels::ILevelLoader, app::ports::analytics::IAnalyticsByLevelTypeService,
        engine::di::Optional<app::ports::daily_bonus::IDailyChallengeManager>, app::config::ForceMainMenuConfigProvider,
        platform::storage::IKeyValueStore, platform::time::IClock, engine::loop::ApplicationNotices,
        engine::di::Optional<app::ports::daily_bonus::IBonusLevelManager>>;
    ForceMainMenuService(std::shared_ptr<app::states::AppStateMachine> appStateMachine,
                         std::shared_ptr<engine::signals::SignalBus> signalBus, std::shared_ptr<app::save::User> user,
                         std::shared_ptr<app::states::IScreenFlow> uiService,
                         std::shared_ptr<levels::ILevelLoader> levelLoader,
                         std::shared_ptr<app::ports::analytics::IAnalyticsByLevelTypeService> analytics,
                         std::shared_ptr<app::ports::daily_bonus::IDailyChallengeManager> dailyChallengeManager,
                         std::shared_ptr<app::config::ForceMainMenuConfigProvider> config,
                         std::shared_ptr<platform::storage::IKeyValueStore> store,
                         std::shared_ptr<platform::time::IClock> clock,
                         std::shared_ptr<engine::loop::ApplicationNotices> notices,
                         std::shared_ptr<app::ports::daily_bonus::IBonusLevelManager> bonusLevelManager = nullptr);

    void Initialize() override;
    void Dispose() override;

    void OnApplicationPause(bool pauseStatus);
    void OnIgnoreForceMainMenu() { _ignore = true; }

private:
    engine::tasks::Task<void> OnPauseAsync(bool pauseStatus);
    engine::tasks::Task<void> ReturnToMainMenu();
    // Clears the most recent daily day record and settles the unfinished daily play.
    void SettleDaily();

    std::shared_ptr<app::states::AppStateMachine> _appStateMachine;
    std::shared_ptr<engine::signals::SignalBus> _signalBus;
    std::shared_ptr<app::save::User> _user;
    std::shared_ptr<app::states::IScreenFlow> _uiService;
    std::shared_ptr<levels::ILevelLoader> _levelLoader;
    std::shared_ptr<app::ports::analytics::IAnalyticsByLevelTypeService> _analytics;
    std::shared_ptr<app::ports::daily_bonus::IDailyChallengeManager> _dailyChallengeManager;
    std::shared_ptr<app::config::ForceMainMenuConfigProvider> _config;
    std::shared_ptr<platform::storage::IKeyValueStore> _store;
    std::shared_ptr<platform::time::IClock> _clock;
    std::shared_ptr<engine::loop::ApplicationNotices> _notices;
    std::shared_ptr<app::ports::daily_bonus::IBonusLevelManager> _bonusLevelManager;

    bool _ignore = false;
    // UTC moment of the last pause the rule recorded; none before the first.
    std::optional<platform::time::DateTime> _appPausedTime;
    std::optional<engine::signals::Subscription> _pauseSubscription, _ignoreSubscription;
    std::shared_ptr<int> _life = std::make_shared<int>(0);
};

}  // namespace tessaline::screens
