#pragma once
// The screen of a field without a possible move. On a default level with the shuffle feature on it offers a
// shuffle (free from the shuffle stock, else for the rewarded video "shuffleWords") that brings the level
// back with its words rearranged; otherwise a restart. Every level kind offers the main menu. While shown the
// save carries a pending fail (placement NoMoves). Its ways out run once between them, however often tapped.
#include <memory>
#include <optional>

#include "app/config/config_providers_fwd.hpp"
#include "app/content/screen_keys.hpp"
#include "app/ports/levels/i_level_loader.hpp"
#include "app/save/user_fwd.hpp"
#include "app/ports/ads/ads_service_decorator.hpp"
#include "app/ports/ads/i_ads_events_provider.hpp"
#include "app/ports/analytics/i_analytics.hpp"
#include "app/ports/analytics/i_analytics_by_level_type_service.hpp"
#include "app/ports/events/event_resource_loader.hpp"
#include "app/ports/events/i_event_service.hpp"
#include "app/states/i_screen_flow.hpp"
#include "app/ports/daily_bonus/i_bonus_level_manager.hpp"
#include "app/ports/daily_bonus/i_daily_challenge_manager.hpp"
#include "app/states/tickable_manager.hpp"
#include "engine/di/deps.hpp"
#include "engine/di/injected.hpp"
#include "engine/scene/object_ptr.hpp"
#include "engine/signals/signal_bus.hpp"
#include "engine/ui/text.hpp"
#include "foundation/ui_core/i_ui_service.hpp"
#include "foundation/ui_core/ui_screen.hpp"
#include "platform/storage/i_key_value_store.hpp"
#include "screens/controls/button_binding.hpp"
#include "screens/menus/event_warning.hpp"

namespace tessaline::app::states {
class AppStateMachine;
}

namespace tessaline::screens {

class NoMoreMovesScreen final : public foundation::ui_core::UIScreen {
public:
    using Key = app::content::screen_keys::NoMoreMovesScreen;
    static constexpr const char* Shuffle = "shuffleWords";
    static constexpr const char* kIgnoreKey = "ignore";

    using Dependencies = engine::di::Injected<
        foundation::ui_core::IUiService, app::save::User, engine::signals::SignalBus, levels::ILevelLoader,
        app::states::AppStateMachine, app::states::IScreenFlow, app::ports::analytics::IAnalyticsByLevelTypeService,
        app::ports::analytics::IAnalytics, app::ports::ads::AdsServiceDecorator, app::ports::ads::IAdsEventsProvider,
        app::config::PercentStatisticsConfigProvider, app::config::ShuffleConfigProvider, app::states::TickableManager,
        platform::storage::IKeyValueStore, app::ports::daily_bonus::IDailyChallengeManager,
        app::ports::daily_bonus::IBonusLevelManager, app::ports::events::IEventService,
        app::ports::events::EventResourceLoader>;
    void Inject(Dependencies deps);

    engine::scene::ObjectPtr<engine::ui::Button> mainMenuButton, restartButton, eventRestartButton,
        restartOnShuffleButton, shuffleButton;
    engine::scene::ObjectPtr<engine::scene::SceneObject> generalLogic, shuffleLogic, eventBubbleView;
    engine::scene::ObjectPtr<engine::ui::Text> percentText;

    void OnMainMenuCLick();
    void OnRestartClick();
    void OnShuffleRestartClick();
    void OnEventRestartButtonClick();
    void OnShuffleButtonCLick();
    bool ShuffleLayoutActive() const;

    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

protected:
    void OnShow() override;
    void OnHide() override;
    void OnDestroy() override;

private:
    engine::tasks::Task<void> OnRestartClickAsync();
    engine::tasks::Task<void> RewardedShuffleAsync();
    void ShuffleApplied();
    // Takes every exit button out of play; false when an exit has already begun.
    bool BeginExit();
    void EndExit();
    void BindButtons();
    void UnbindButtons();

    Dependencies _deps;

    ButtonBinding _menuBinding, _restartBinding, _eventRestartBinding, _shuffleRestartBinding, _shuffleBinding;
    bool _clear = false;
    bool _exiting = false;
    EventWarning _eventWarning;
};

// The two looks of the shuffle button: the free look with the stock count while shuffles are held, the
// rewarded-video look at 0.
class ShuffleButton final : public engine::scene::Component {
public:
    using Dependencies = engine::di::Deps<app::save::User>;
    void Inject(std::shared_ptr<app::save::User> user);

    engine::scene::ObjectPtr<engine::scene::SceneObject> rewardView, generalView;
    engine::scene::ObjectPtr<engine::ui::Text> counter;

    void Refresh();
    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

protected:
    void OnEnable() override { Refresh(); }

private:
    std::shared_ptr<app::save::User> _user;
};

}  // namespace tessaline::screens
