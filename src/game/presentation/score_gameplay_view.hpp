#pragma once
// ScoreGameplayView: the running score of the level in play, with a "+N" pop-up each time a correct chain
// adds points. Initialize shows the stored running score of the level kind; updates come from
// ScoreComboSignals.UpdateCurrentLevelScore while enabled. Main loop only.
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "app/content/level_records.hpp"
#include "app/save/user_fwd.hpp"
#include "engine/scene/component.hpp"
#include "engine/signals/signal_bus.hpp"
#include "engine/ui/text.hpp"

namespace tessaline::engine::anim {
class AnimationComponent;
}

namespace tessaline::game::presentation {

class ScoreGameplayView : public engine::scene::Component {
public:
    // Authored.
    engine::ui::Text* text = nullptr;
    engine::ui::Text* collectionScoreText = nullptr;
    engine::anim::AnimationComponent* collectionScoreAnimation = nullptr;
    std::string collectionScoreClip = "Show";

    void Initialize(std::shared_ptr<engine::signals::SignalBus> signalBus, std::shared_ptr<app::save::User> user,
                    levels::LevelType levelType);
    void OnUpdateCurrentLevelScore(int score);
    int CurrentLevelScore() const { return _currentLevelScore; }

    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

protected:
    void OnEnable() override;
    void OnDisable() override { _subscription.reset(); }

private:
    std::shared_ptr<engine::signals::SignalBus> _signalBus;
    std::shared_ptr<app::save::User> _user;
    int _currentLevelScore = 0;
    std::optional<engine::signals::Subscription> _subscription;
};

}  // namespace tessaline::game::presentation
