#pragma once
// The screen after a won default level (the level-complete state shows it; User.currentLevelIndex is already
// the next level). It shows the number of the level just won, the percentage line and the score views, clears
// the level progress and unloads the level. Its ways out, next level and main menu, run once between them:
// the first tap takes both buttons out of play.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/config/config_providers_fwd.hpp"
#include "app/content/screen_keys.hpp"
#include "app/device/audio_service.hpp"
#include "app/ports/levels/i_level_loader.hpp"
#include "app/save/user_fwd.hpp"
#include "app/ports/ads/ads_service_decorator.hpp"
#include "app/ports/analytics/i_analytics_by_level_type_service.hpp"
#include "app/ports/analytics/i_ua_service.hpp"
#include "app/ports/events/event_resource_loader.hpp"
#include "app/ports/events/event_views.hpp"
#include "app/ports/events/i_event_service.hpp"
#include "app/ports/score/i_score_service.hpp"
#include "app/states/i_screen_flow.hpp"
#include "engine/anim/animation_component.hpp"
#include "engine/di/injected.hpp"
#include "engine/scene/object_ptr.hpp"
#include "engine/signals/signal_bus.hpp"
#include "engine/tasks/cancellation.hpp"
#include "engine/ui/text.hpp"
#include "foundation/ui_core/i_ui_service.hpp"
#include "foundation/ui_core/ui_screen.hpp"
#include "game/presentation/score_table_views.hpp"
#include "screens/controls/button_binding.hpp"
#include "screens/controls/new_game_button.hpp"

namespace tessaline::app::states {
class AppStateMachine;
}

namespace tessaline::screens {

class WinScreen final : public foundation::ui_core::UIScreen {
public:
    using Key = app::content::screen_keys::WinScreen;
    static constexpr int Delay = 300;            // ms
    static constexpr int AnimationDelay = 2000;  // ms
    static constexpr const char* RewardDescription = "EventMultiplier";

    using Dependencies =
        engine::di::Injected<foundation::ui_core::IUiService, app::save::User, levels::ILevelLoader,
                             app::states::AppStateMachine, app::states::IScreenFlow,
                             app::ports::analytics::IAnalyticsByLevelTypeService, app::ports::ads::AdsServiceDecorator,
                             app::config::GeneralSettingsConfigProvider, app::config::PercentStatisticsConfigProvider,
                             app::config::ScoreAndComboConfigProvider, app::ports::score::IScoreService,
                             app::device::IAudioService, app::ports::analytics::IUAService,
                             app::ports::events::IEventService, app::ports::events::EventResourceLoader>;
    void Inject(Dependencies deps);

    engine::scene::ObjectPtr<NewGameButton> newGameButton, eventNewGameButton;
    engine::scene::ObjectPtr<engine::ui::Button> multiplierEventButton, goToMainMenuButton;
    engine::scene::ObjectPtr<engine::ui::Text> levelText, percentText;
    engine::scene::ObjectPtr<engine::scene::SceneObject> loader, levelTextOnButton, eventWinView, eventGiftEffect,
        stagePoint, confetti;
    // The score tables: the first is shown, or the last while the event view is on.
    std::vector<engine::scene::ObjectPtr<game::presentation::ScoreView>> scoreViews;
    engine::scene::ObjectPtr<engine::anim::AnimationComponent> animation;
    app::device::AudioClipReference winSfx;

    void PlayNextLevel();
    void GoToMainMenu();
    // The event view's ways: collect and go on, or multiply the level's items for a rewarded video.
    void OnEventNewGameButtonClick();
    void OnMultiplierEventButtonClick();
    // The event view found on `eventWinView`, or null.
    app::ports::events::IEventWinView* EventWinView() const;
    // Makes the next-level and main-menu buttons interactable (for the authored animation).
    void SetUpButtonView();
    // The opening clip for the score feature and the event view.
    static const char* OpeningClip(bool scoreEnabled, bool eventViewOn);

    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

protected:
    void Awake() override;
    void OnShow() override;
    void OnHide() override;

private:
    void SetPercentState();
    void KeepLevelTextKey();
    void SetLevelText();
    void SetupScoreViews();
    void SetUpEventView();
    // The level collected items of a running event whose start popup was shown.
    bool EventFlag() const;
    engine::tasks::Task<void> CollectAndContinue();
    engine::tasks::Task<void> MultiplyEventResources();
    // Takes both exit buttons out of play; false when an exit has already begun.
    bool BeginExit();

    Dependencies _deps;

    std::optional<engine::tasks::CancellationTokenSource> _cancellation;
    std::optional<engine::signals::Subscription> _localeChanged;
    ButtonBinding _nextBinding, _menuBinding, _eventNextBinding, _multiplierBinding;
    bool _multiplying = false;
    std::string _levelTextTemplate;
    bool _exiting = false;
};

}  // namespace tessaline::screens
