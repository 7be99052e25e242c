#pragma once
// TutorialScreen: the overlay of the first-level tutorial, shown at start-up to a player who has not finished
// the tutorial and from the settings to replay it. When shown it opens the intro popup (TutorialDialog) and
// starts the tutorial: the word-queue form when the remote setting new_tutorial is on, else the classic step
// sequence. Its work is the hand: an image that slides over the tiles of the current step in a looping pass,
// drawing the chain it passes over and outlining those tiles, or taps the plus button. The player touching a
// tile hides and freezes the hand; letting go brings it back 350 ms later from the start of its pass.
// The hand's tweens carry the tutorial's tween id and die with the screen. Main loop only.
#include <memory>
#include <string>
#include <vector>

#include "app/config/config_providers_fwd.hpp"
#include "app/content/screen_keys.hpp"
#include "app/save/user_fwd.hpp"
#include "app/signals/feature_signals.hpp"
#include "engine/di/injected.hpp"
#include "engine/scene/math_types.hpp"
#include "engine/signals/subscription.hpp"
#include "engine/tween/sequence.hpp"
#include "foundation/ui_core/ui_screen.hpp"

namespace tessaline::engine::anim {
class AnimationComponent;
}
namespace tessaline::engine::scene {
class RectTransform;
class SceneObject;
}  // namespace tessaline::engine::scene
namespace tessaline::engine::signals {
class SignalBus;
}
namespace tessaline::engine::ui {
class CanvasGroup;
}
namespace tessaline::foundation::ui_core {
class IUiService;
}
namespace tessaline::app::device {
class ILocalizationService;
}
namespace tessaline::app::ports::ads {
class AdsServiceDecorator;
class IAdsEventsProvider;
}  // namespace tessaline::app::ports::ads
namespace tessaline::app::ports::analytics {
class IAnalytics;
}
namespace tessaline::app::states {
class IScreenFlow;
}
namespace tessaline::game {
class IGamePlayService;
class Presenter;
}  // namespace tessaline::game
namespace tessaline::game::presentation {
class TutorialSequenceFactory;
class TutorialSteps;
class TutorialVersion3Manager;
}  // namespace tessaline::game::presentation

namespace tessaline::screens {

class TutorialScreen final : public foundation::ui_core::UIScreen {
public:
    using Key = app::content::screen_keys::TutorialScreen;
    // The hints over the field: the player plays the field through them.
    bool CoversGameView() const override { return false; }
    static constexpr int Delay = 350;  // ms before the hand comes back after the player let go
    static constexpr int MaxElements = 10;

    using Dependencies =
        engine::di::Injected<foundation::ui_core::IUiService, app::save::User, engine::signals::SignalBus,
                             app::ports::analytics::IAnalytics, app::ports::ads::AdsServiceDecorator,
                             app::device::ILocalizationService, game::presentation::TutorialSequenceFactory,
                             app::ports::ads::IAdsEventsProvider, game::IGamePlayService,
                             app::config::GeneralSettingsConfigProvider, game::presentation::TutorialVersion3Manager,
                             app::states::IScreenFlow>;
    void Inject(Dependencies deps);

    // Authored.
    engine::scene::RectTransform* hand = nullptr;
    engine::ui::CanvasGroup* canvas = nullptr;
    engine::scene::Color outlineColor{0.2f, 0.55f, 0.95f, 1.0f};
    engine::anim::AnimationComponent* plusAnimation = nullptr;
    std::string plusAnimationClip = "Tap";
    engine::scene::SceneObject* circle = nullptr;

    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

    // The hand is shown and the current pass (if any) is not frozen.
    bool IsHandShown() const;
    bool IsPlusButtonHand() const { return _isPlusButton; }
    // Tiles the hand passed over in the current pass, in order.
    const std::vector<game::Presenter*>& PassedTiles() const { return _wordPresenters; }
    const engine::tween::SequencePtr& CurrentSequence() const { return _currentSequence; }
    // The classic sequence this screen started (none in the word-queue form).
    const std::shared_ptr<game::presentation::TutorialSteps>& Sequence() const { return _sequence; }

    void ClearOutline();

protected:
    void Update() override;
    void OnShow() override;
    void OnHide() override;
    void OnDestroy() override;

private:
    void OnSkip();
    void OnTutorialSkip();
    void OnSequenceEnded();
    void OnHideHand();
    void CreateHandAnimation(const app::signals::TutorialSignals::WordsPositions& signal);
    void CreatePlusButtonHandAnimation(const app::signals::TutorialSignals::PlusButtonPositions& signal);
    void RemovedSequence();
    engine::tasks::Task<void> OnUnselectedWordsByUser();
    void ShowHand(bool on);
    void KillSequence(bool complete);
    // Places the hand at a screen point.
    void MoveHand(engine::scene::Vector2 screenPoint);
    bool TutorialActive() const;

    Dependencies _deps;

    std::shared_ptr<game::presentation::TutorialSteps> _sequence;
    engine::tween::SequencePtr _currentSequence;
    std::vector<game::Presenter*> _wordPresenters;
    bool _isShowHand = false;
    bool _isPlusButton = false;
    // The intro popup covered the field at the last frame.
    bool _introCovering = false;
    // The hand the tutorial announced last (ShowHand, ShowHandVersion3); a skip reports its step.
    int _handIndex = 0;
    std::vector<engine::signals::Subscription> _subscriptions;
};

}  // namespace tessaline::screens
