#pragma once
// The bonus level's panel of the gameplay screen (on its "bonusLevelUi" slot): the two-tap skip button and the
// message shown when a quote is solved. The first tap on skip arms it: the warning shows, a full-screen
// background button appears (a tap on it cancels), the score and combo hide (GameplaySignal.SkipMessageShow)
// and the field takes no input; the second tap adds the attempt's time to the bonus save and skips the level
// (BonusLevelManager.SkipBonusLevel, which enters the skip state). Main thread only.
#include <memory>
#include <optional>

#include "app/ports/daily_bonus/i_bonus_level_manager.hpp"
#include "app/save/user_fwd.hpp"
#include "app/states/tickable_manager.hpp"
#include "engine/di/deps.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/object_ptr.hpp"
#include "engine/signals/signal_bus.hpp"
#include "engine/signals/subscription.hpp"
#include "engine/tween/sequence.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas_group.hpp"
#include "game/presentation/i_gameplay_level_panel.hpp"
#include "screens/controls/button_binding.hpp"
#include "screens/controls/small_controls.hpp"

namespace tessaline::features::daily_bonus {

// "Quote complete!": shown at full opacity, kept ShowInterval seconds, faded out in FadeDuration, then hidden.
class QuoteCompleteMessage final : public engine::scene::Component {
public:
    static constexpr float ShowInterval = 2.0f;
    static constexpr float FadeDuration = 0.5f;

    engine::scene::ObjectPtr<engine::ui::CanvasGroup> messageCanvas;

    void Show();
    bool IsShowing() const { return _fadeOutSequence != nullptr; }
    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

protected:
    void OnDestroy() override;

private:
    void Stop();
    engine::tween::SequencePtr _fadeOutSequence;
};

class BonusLevelGameplayUi final : public engine::scene::Component,
                                   public game::presentation::IGameplayLevelPanel,
                                   public screens::ISkipBackgroundButton {
public:
    using Dependencies = engine::di::Deps<engine::signals::SignalBus, app::ports::daily_bonus::IBonusLevelManager,
                                          app::save::User, app::states::TickableManager>;
    void Inject(std::shared_ptr<engine::signals::SignalBus> signalBus,
                std::shared_ptr<app::ports::daily_bonus::IBonusLevelManager> manager,
                std::shared_ptr<app::save::User> user, std::shared_ptr<app::states::TickableManager> tickableManager);

    // Authored.
    engine::scene::ObjectPtr<engine::ui::Button> backGroundButton;
    engine::scene::ObjectPtr<screens::SkipLevelButton> skipButton;
    engine::scene::ObjectPtr<QuoteCompleteMessage> quoteCompleteMessage;

    void Initialize() override;
    void Show() override;
    void Dispose(bool levelCompleted) override;
    void SetBackGroundButton(bool enabled, std::function<void()> action) override;
    // The second tap of the skip button.
    void SkipBonusLevel();

    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

private:
    std::shared_ptr<engine::signals::SignalBus> _signalBus;
    std::shared_ptr<app::ports::daily_bonus::IBonusLevelManager> _manager;
    std::shared_ptr<app::save::User> _user;
    std::shared_ptr<app::states::TickableManager> _tickableManager;
    std::optional<engine::signals::Subscription> _quoteCompleted;
    screens::ButtonBinding _backGroundBinding;
    bool _fieldBlocked = false;
};

}  // namespace tessaline::features::daily_bonus
