#pragma once
// PlusButtonView: the plus button of the gameplay screen. Shows how many batches are left and whether a
// press adds words, plays the hint when a press cannot, and leads the tutorial's own plus button.
//
// A press that reaches the field counts the batch in the player save only when the field announced the batch
// (PlusButtonSignal.AddWordOnPlusButton during the click), so a refused press never inflates the saved count.
// The no-more-groups hint over the button belongs to the gameplay screen; it is reached through
// SetNoMoreGroupsHint, and the screen finds the buttons in the scene's PlusButtonViews (listed from Awake to
// OnDestroy), not by walking the scene. Delayed steps stop when the view is destroyed. Main loop only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/save/level_loader_state.hpp"
#include "app/save/user_fwd.hpp"
#include "engine/di/deps.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/signals/signal_bus.hpp"
#include "engine/tasks/task.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "game/core/field/plus_button_service.hpp"

namespace tessaline::engine::anim {
class Animation;
}

namespace tessaline::game {
class IGamePlayService;
}

namespace tessaline::game::field {

class PlusButtonView : public engine::scene::Component {
public:
    static constexpr int DelayForCheck = 500;
    static constexpr int DelayReserve = 1000;

    using Dependencies = engine::di::Deps<app::save::User, engine::signals::SignalBus, app::save::ILevelLoaderState,
                                          IGamePlayService, IPlusButtonService>;

    // Authored.
    engine::ui::Button* addWordsButton = nullptr;
    std::vector<engine::ui::Text*> plusCount;
    engine::scene::SceneObject* enableState = nullptr;
    engine::scene::SceneObject* disableState = nullptr;
    engine::ui::Button* enableStateTutorial = nullptr;
    engine::scene::SceneObject* disableStateTutorial = nullptr;
    engine::scene::SceneObject* hint = nullptr;
    // Plays the clip hintClip when set; otherwise the hint is only shown and hidden.
    engine::anim::Animation* hintAnimation = nullptr;
    std::string hintClip = "hint";

    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

    void Inject(std::shared_ptr<app::save::User> user, std::shared_ptr<engine::signals::SignalBus> signalBus,
                std::shared_ptr<app::save::ILevelLoaderState> levelLoader,
                std::shared_ptr<IGamePlayService> gamePlayService,
                std::shared_ptr<IPlusButtonService> plusButtonService);
    // The gameplay screen's no-more-groups hint (HintNoMoreGroupsView.SetState); empty: there is none.
    void SetNoMoreGroupsHint(std::function<void(bool)> setState) { _setNoMoreGroupsHint = std::move(setState); }

    // _isDisabled := !state.
    void UpdateState(bool state) { _isDisabled = !state; }
    bool IsDisabled() const { return _isDisabled; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    bool TutorialActive() const;
    void Apply(bool state, int plusCountValue);
    void TutorialCheck();
    void HideTutorialLooks();
    void OnShowHand(int animationIndex, int shownAt);
    void SetNoMoreGroupsHint(bool on) {
        if (_setNoMoreGroupsHint) _setNoMoreGroupsHint(on);
    }
    engine::tasks::Task<void> CheckNoMoreGroups();
    engine::tasks::Task<void> AddWords();

    std::shared_ptr<app::save::User> _user;
    std::shared_ptr<engine::signals::SignalBus> _signalBus;
    std::shared_ptr<app::save::ILevelLoaderState> _levelLoader;
    std::shared_ptr<IGamePlayService> _gamePlayService;
    std::shared_ptr<IPlusButtonService> _plusButtonService;
    std::function<void(bool)> _setNoMoreGroupsHint;
    bool _isDisabled = false;
    std::vector<engine::signals::Subscription> _subscriptions;
    int _buttonListener = 0;
    int _tutorialListener = 0;
};

// The plus buttons of a scene that have woken and are not destroyed, in waking order.
struct PlusButtonViews {
    std::vector<engine::scene::ObjectPtr<PlusButtonView>> views;
    static PlusButtonViews& For(engine::scene::Scene& scene);
};

}  // namespace tessaline::game::field
