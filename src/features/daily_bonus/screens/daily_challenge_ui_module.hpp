#pragma once
// DailyChallengeUiModule: the clue panel of the gameplay screen on a daily level, a component on the screen's
// "dailyChallengeUi" slot. A header with the day, one clue at a time with left and right arrows, a counter
// "clues n/total" whose extra page holds the get-more-clues button, a tick when a clue is completed, and a close
// button that gives up the day. Its parts are built under the slot when it wakes; the colours are authored.
// The clue's bold words are drawn bold. Main loop only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/save/user_fwd.hpp"
#include "app/signals/feature_signals.hpp"
#include "app/states/i_screen_flow.hpp"
#include "app/states/tickable_manager.hpp"
#include "app/ports/levels/i_level_loader.hpp"
#include "engine/di/injected.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/math_types.hpp"
#include "engine/scene/object_ptr.hpp"
#include "engine/signals/signal_bus.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "game/presentation/i_gameplay_level_panel.hpp"
#include "screens/controls/button_binding.hpp"

namespace tessaline::app::states {
class AppStateMachine;
}

namespace tessaline::features::daily_bonus {

class DailyChallengeManager;

// The button of the get-more page: one more clue for a rewarded video, usable while another clue is possible.
class GetMoreCluesButton {
public:
    void Init(DailyChallengeManager* manager, engine::ui::Button* button, engine::scene::SceneObject* activeState,
              engine::scene::SceneObject* disabledState, const engine::scene::Component& owner);
    void Enable(engine::signals::SignalBus& bus);
    void Disable();
    void UpdateState();
    void SetShown(bool shown);
    bool Possible() const { return _possible; }

private:
    DailyChallengeManager* _manager = nullptr;
    engine::scene::ObjectPtr<engine::ui::Button> _button;
    engine::scene::ObjectPtr<engine::scene::SceneObject> _activeState, _disabledState;
    const engine::scene::Component* _owner = nullptr;
    screens::ButtonBinding _binding;
    std::vector<engine::signals::Subscription> _subscriptions;
    bool _possible = false;
};

class DailyChallengeUiModule final : public engine::scene::Component, public game::presentation::IGameplayLevelPanel {
public:
    static constexpr const char* DailyChallengeTitle = "Daily Level";
    static constexpr const char* CluesTranslationID = "clues";
    static constexpr float FinishedClueDuration = 0.6f;
    static constexpr float FinishedClueInterval = 0.9f;

    using Dependencies =
        engine::di::Injected<engine::signals::SignalBus, DailyChallengeManager, app::save::User, levels::ILevelLoader,
                             app::states::IScreenFlow, app::states::TickableManager, app::states::AppStateMachine>;
    void Inject(Dependencies deps) { _deps = std::move(deps); }

    // Authored colours.
    engine::scene::Color clueFinishedColor = engine::scene::Color(0.45f, 0.62f, 0.45f, 1);
    engine::scene::Color clueDefaultColor = engine::scene::Color(0.13f, 0.17f, 0.24f, 1);
    engine::scene::Color clueNumberFinishedColor = engine::scene::Color(0.45f, 0.62f, 0.45f, 1);
    engine::scene::Color clueNumberDefaultColor = engine::scene::Color(0.4f, 0.45f, 0.52f, 1);
    engine::scene::Color panelColor = engine::scene::Color(1, 1, 1, 0.96f);
    engine::scene::Color accentColor = engine::scene::Color(0.24f, 0.55f, 0.87f, 1);

    // The parts (built in Awake).
    engine::scene::SceneObject* doneTick = nullptr;
    engine::scene::SceneObject* cluesView = nullptr;
    engine::scene::SceneObject* clearTheFieldView = nullptr;
    engine::ui::Text* clueText = nullptr;
    engine::ui::Text* cluesAmountText = nullptr;
    engine::ui::Text* levelInfoText = nullptr;
    engine::ui::Button* leftButton = nullptr;
    engine::ui::Button* rightButton = nullptr;
    engine::ui::Button* closeButton = nullptr;
    GetMoreCluesButton getMoreCluesButton;

    // IGameplayLevelPanel.
    void Initialize() override;
    void Show() override;
    void Dispose(bool levelCompleted) override;

    void OnCluesUpdated();
    void OnClueCompleted(const std::shared_ptr<app::signals::DailyChallengeClue>& clue);
    void OnLevelUnloaded();
    void OnLeftArrowClick();
    void OnRightArrowClick();
    void OnCloseButtonClick();

    // The page on show: a clue index, or the number of clues on the get-more page.
    int SelectedClueIndex() const { return _selectedClueIndex; }
    bool GetMoreState() const { return _getMoreState; }
    std::string FormatAmountText(int selectedAmount, int totalAmount) const;

    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

protected:
    void Awake() override;

private:
    void Build();
    void UpdateClues();
    void SelectClue(const std::shared_ptr<app::signals::DailyChallengeClue>& clue, bool animate, bool forceSelect);
    void SelectClue(int index);
    void ShowGetMoreButton();
    void HideGetMoreButton();
    void SetTextColors();
    void RefreshButtons();
    int GetSafeClueIndex(int index) const;
    int ClueCount() const { return _activeClues ? static_cast<int>(_activeClues->size()) : 0; }
    engine::tasks::Task<void> CompletionAnimation(std::shared_ptr<app::signals::DailyChallengeClue> completed);

    Dependencies _deps;
    int _selectedClueIndex = 0;
    std::shared_ptr<app::signals::DailyChallengeClue> _selectedClue;
    bool _getMoreState = false;
    int _cluesCount = 0;
    std::shared_ptr<app::signals::DailyChallengeSignals::ClueList> _activeClues;
    std::string _localizedCluesText = "clues";
    std::vector<engine::signals::Subscription> _subscriptions;
    screens::ButtonBinding _leftBinding, _rightBinding, _closeBinding;
    std::optional<engine::tasks::CancellationTokenSource> _animation;
    bool _built = false;
};

}  // namespace tessaline::features::daily_bonus
