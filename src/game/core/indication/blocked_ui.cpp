/*
 * Passes one event of a clip player on to the signal bus. Initialize must run first, since it
 * supplies the bus and makes the subscription that leads to EndAnimation.
 */
#include "game/core/indication/blocked_ui.hpp"

#include <nlohmann/json.hpp>

#include "app/signals/gameplay_signals.hpp"
#include "engine/anim/animation_component.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/scene/template_context.hpp"

namespace tessaline::game::indication {

void BlockedUI::Initialize(std::shared_ptr<engine::signals::SignalBus> signalBus) {
    _signalBus = std::move(signalBus);
    // The authored player wins over the one on this object. With neither, the bus is still stored,
    // so a direct EndAnimation call fires.
    auto* player = animation ? animation : GetComponent<engine::anim::AnimationComponent>();
    if (!player) return;
    // Assigning to _events replaces the subscription of an earlier call.
    _events = player->Player().SubscribeEvent([this](const std::string&, const std::string& event) {
        if (event == EndAnimationEvent) EndAnimation();
    });
}

void BlockedUI::EndAnimation() {
    if (_signalBus) _signalBus->Fire<app::signals::GameplaySignal::AnimationEnded>();
}

void BlockedUI::Deserialize(const nlohmann::json& f, const engine::scene::TemplateContext& ctx) {
    if (auto it = f.find("animation"); it != f.end() && it->is_string())
        animation = ctx.GetComponent<engine::anim::AnimationComponent>(it->get<std::string>());
}

}  // namespace tessaline::game::indication
