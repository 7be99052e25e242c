#pragma once
// GameplayUi: the screen shown while a level is played. It holds the controls around the field: the pause
// button, the level number, the hint and broom booster buttons (or the shop button in the broom's place), the
// live score and the two combo meters (one for regular and bonus levels, one for daily challenges), the lives
// and the no-more-groups hint, and the panels only daily levels (clue panel) and bonus levels (skip control)
// have (each a component on its slot object behind IGameplayLevelPanel). Created when shown and destroyed when
// hidden, so every level gets a fresh screen.
//
// While the tutorial runs (or is replayed from the settings) the in-level controls are hidden, the booster
// buttons are not initialised and the score and combo views are left as they are. Enabling with no level
// loaded subscribes and stops there. Main loop only.
#include <memory>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "app/config/config_providers_fwd.hpp"
#include "app/content/presentation_configs.hpp"
#include "app/content/screen_keys.hpp"
#include "app/ports/levels/i_level_loader.hpp"
#include "app/save/user_fwd.hpp"
#include "app/ports/ads/ads_service_decorator.hpp"
#include "app/states/i_screen_flow.hpp"
#include "app/states/tickable_manager.hpp"
#include "engine/core/type_name.hpp"
#include "engine/di/injected.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/signals/signal_bus.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "foundation/ui_core/i_ui_service.hpp"
#include "foundation/ui_core/ui_screen.hpp"
#include "game/core/field/i_game_play_service.hpp"
#include "game/core/views/level_number_presenter.hpp"
#include "game/presentation/i_broom_booster_field.hpp"

namespace tessaline::game::presentation {

class BroomBoosterButton;
class FillComboView;
class HintBoosterButton;
class HintNoMoreGroupsView;
class IGameplayLevelPanel;
class ScoreGameplayView;

class GameplayUi : public foundation::ui_core::UIScreen {
public:
    using Key = app::content::screen_keys::GameplayUi;
    // The field's own screen: it frames the field and leaves its input to it.
    bool CoversGameView() const override { return false; }
    // Authored.
    views::LevelNumberPresenter* levelNumberPresenter = nullptr;
    engine::scene::SceneObject* gamePlayUI = nullptr;
    engine::ui::Button* pauseButton = nullptr;
    engine::scene::SceneObject* levelText = nullptr;
    engine::scene::SceneObject* dailyChallengeUi = nullptr;
    engine::scene::SceneObject* bonusLevelUi = nullptr;
    BroomBoosterButton* broomBoosterButton = nullptr;
    HintBoosterButton* hintBoosterButton = nullptr;
    engine::scene::SceneObject* shopButton = nullptr;
    ScoreGameplayView* scoreGameplayView = nullptr;
    FillComboView* fillComboView = nullptr;
    FillComboView* dailyFillComboView = nullptr;
    // The no-more-groups hint the field's plus button drives while this screen is shown.
    HintNoMoreGroupsView* hintNoMoreGroupsView = nullptr;

    using Dependencies =
        engine::di::Injected<foundation::ui_core::IUiService, app::save::User, engine::signals::SignalBus,
                             levels::ILevelLoader, app::states::TickableManager,
                             app::config::TrashCategoryConfigProvider, app::config::HintDataConfigProvider,
                             app::ports::ads::AdsServiceDecorator, app::config::AdsRemoteSettingsConfigProvider,
                             IGamePlayService, app::config::ScoreAndComboConfigProvider, app::content::ComboSettings,
                             app::states::IScreenFlow, IBroomBoosterField>;
    void Inject(Dependencies deps);

    void SetButtonVisibility();
    void SetScoreComboVisibility(bool enable);
    void SetGameplayVisibility();
    void SwitchDailyChallengeUi(levels::LevelType kind);
    void OnLevelUnload();
    void OnLevelCompleted() { _clear = true; }
    void OnBlockPauseButton();
    void OnUnblockPauseButton();
    void OnSkipMessageShow(bool showed) { SetScoreComboVisibility(!showed); }

    bool Clear() const { return _clear; }
    levels::LevelType LoadedLevelType() const { return _levelType; }

    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool TutorialOver() const;
    levels::LevelType KindOfLoadedLevel() const;
    void ConnectNoMoreGroupsHint(bool connect);
    // The slot object of a kind of level's own panel, and the panel on it (IGameplayLevelPanel); none for
    // default levels or a slot without a panel component.
    engine::scene::SceneObject* SlotOf(levels::LevelType kind) const;
    IGameplayLevelPanel* PanelOf(levels::LevelType kind) const;

    Dependencies _deps;
    std::shared_ptr<app::content::ComboSettings> _comboSettings;

    bool _clear = false;
    levels::LevelType _levelType = levels::LevelType::Default;
    std::vector<engine::signals::Subscription> _subscriptions;
};

}  // namespace tessaline::game::presentation

TESSALINE_TYPE_NAME(tessaline::game::presentation::GameplayUi, "tessaline.gamePresentation.GameplayUi");
