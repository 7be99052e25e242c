#pragma once
// BlockedUI: relays the end of an authored clip to the game. Its clip player (`animation`, its own object's
// when not authored) fires the event "EndAnimation" where a clip ends; the relay then fires
// GameplaySignal.AnimationEnded on the bus it was handed (nothing without one). Word tiles and category
// chips hand it their bus when they are enabled. Main loop only.
#include <memory>

#include <nlohmann/json_fwd.hpp>

#include "engine/scene/component.hpp"
#include "engine/signals/signal_bus.hpp"
#include "engine/signals/subscription.hpp"

namespace tessaline::engine::anim {
class AnimationComponent;
}

namespace tessaline::game::indication {

class BlockedUI : public engine::scene::Component {
public:
    static constexpr const char* EndAnimationEvent = "EndAnimation";

    engine::anim::AnimationComponent* animation = nullptr;

    // Stores the bus and listens to the clip player's events (again after each call).
    void Initialize(std::shared_ptr<engine::signals::SignalBus> signalBus);
    void EndAnimation();
    bool HasSignalBus() const { return _signalBus != nullptr; }

    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

private:
    std::shared_ptr<engine::signals::SignalBus> _signalBus;
    engine::signals::Subscription _events;
};

}  // namespace tessaline::game::indication
