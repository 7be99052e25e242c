#pragma once
// The screen after the last life of a level is lost. While shown the save carries a pending fail
// (User.FailShowed for default levels, User.FailShowedInfo for every kind) that the main menu settles when
// the player walks away. Restart loads the level afresh; the second chance (GetMoreLivesButton) gives one
// life for a rewarded video. Each runs once per showing however often it is tapped.
#include <memory>
#include <optional>

#include "app/config/config_providers_fwd.hpp"
#include "app/content/screen_keys.hpp"
#include "app/device/audio_service.hpp"
#include "app/ports/levels/i_level_loader.hpp"
#include "app/save/user_fwd.hpp"
#include "app/ports/ads/ads_service_decorator.hpp"
#include "app/ports/analytics/i_analytics_by_level_type_service.hpp"
#include "app/ports/events/event_resource_loader.hpp"
#include "app/ports/events/i_event_service.hpp"
#include "app/states/i_screen_flow.hpp"
#include "app/ports/daily_bonus/i_bonus_level_manager.hpp"
#include "app/ports/daily_bonus/i_daily_challenge_manager.hpp"
#include "app/states/tickable_manager.hpp"
#include "engine/di/injected.hpp"
#include "engine/scene/object_ptr.hpp"
#include "engine/signals/signal_bus.hpp"
#include "engine/ui/text.hpp"
#include "foundation/ui_core/i_ui_service.hpp"
#include "foundation/ui_core/ui_screen.hpp"
#include "platform/storage/i_key_value_store.hpp"
#include "screens/controls/button_binding.hpp"
#include "screens/menus/event_warning.hpp"

namespace tessaline::game::field {
class Lifes;
}

namespace tessaline::app::states {
class AppStateMachine;
}

namespace tessaline::screens {

// Banks the attempt time of the loaded level's kind and answers the level number the percentage line uses.
struct LossScreenSupport {
    static void AddAttemptTime(app::save::User& user, app::ports::daily_bonus::IDailyChallengeManager& daily,
                               levels::LevelType type, float seconds);
    static int PercentLevelNumber(app::save::User& user, app::ports::daily_bonus::IDailyChallengeManager& daily,
                                  levels::LevelType type);
};

class FailScreen final : public foundation::ui_core::UIScreen {
public:
    using Key = app::content::screen_keys::FailScreen;
    using Dependencies =
        engine::di::Injected<foundation::ui_core::IUiService, app::save::User, engine::signals::SignalBus,
                             levels::ILevelLoader, app::states::AppStateMachine, app::states::IScreenFlow,
                             app::ports::analytics::IAnalyticsByLevelTypeService, app::ports::ads::AdsServiceDecorator,
                             app::config::PercentStatisticsConfigProvider, app::states::TickableManager,
                             app::ports::daily_bonus::IDailyChallengeManager,
                             app::ports::daily_bonus::IBonusLevelManager, app::device::IAudioService,
                             app::ports::events::IEventService, app::ports::events::EventResourceLoader>;
    void Inject(Dependencies deps);

    engine::scene::ObjectPtr<engine::ui::Button> restartButton, eventRestartButton;
    engine::scene::ObjectPtr<engine::ui::Text> percentText;
    engine::scene::ObjectPtr<engine::scene::SceneObject> eventBubbleView;
    app::device::AudioClipReference failSfx;

    void Restart();
    void OnEventRestartButtonClick();
    // GameplaySignal.IgnoreForceMainMenu while shown: the level goes on, the pending fail is cleared.
    void OnGetMoreLives();
    void PlayWinSfx();

    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

protected:
    void OnShow() override;
    void OnHide() override;
    void OnDestroy() override;

private:
    engine::tasks::Task<void> RestartAsync();
    void SetPercentState();

    Dependencies _deps;

    std::optional<engine::signals::Subscription> _ignoreForceMainMenu;
    ButtonBinding _restartBinding, _eventRestartBinding;
    levels::LevelInfoPtr _levelInfo;
    bool _getMoreLives = false;
    bool _failShowedDailyLevel = false;
    bool _restarting = false;
    EventWarning _eventWarning;
};

// The second-chance button of the fail screen: one life for the rewarded video "getMoreLives". It takes no
// taps from the tap until its video has ended.
class GetMoreLivesButton final : public engine::scene::Component {
public:
    static constexpr const char* Description = "getMoreLives";
    static constexpr const char* kIgnoreKey = "ignore";

    using Dependencies =
        engine::di::Injected<app::save::User, engine::signals::SignalBus, foundation::ui_core::IUiService,
                             levels::ILevelLoader, app::ports::ads::AdsServiceDecorator,
                             app::ports::analytics::IAnalyticsByLevelTypeService, app::states::TickableManager,
                             platform::storage::IKeyValueStore, game::field::Lifes>;
    void Inject(Dependencies deps);

    engine::scene::ObjectPtr<engine::ui::Button> getMoreLivesButton;
    engine::scene::ObjectPtr<engine::scene::SceneObject> buttonText, videoIcon, heartIcon, loaderIcon;

    void OnClick();
    bool IsBusy() const { return _busy; }
    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::tasks::Task<void> OnClickAsync();
    void SetAsDefault();
    void SetBusy(bool busy);

    Dependencies _deps;
    ButtonBinding _binding;
    bool _busy = false;
};

}  // namespace tessaline::screens
