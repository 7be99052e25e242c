/*
 * Plays the show or hide clip of a hint and reports each hide on the signal bus; State holds the
 * last requested value, not what is visible at the moment.
 */
#include "game/presentation/hint_no_more_groups_view.hpp"

#include "app/signals/feature_signals.hpp"
#include "engine/anim/animation_component.hpp"
#include "game/presentation/template_fields.hpp"

namespace tessaline::game::presentation {

void HintNoMoreGroupsView::SetState(engine::signals::SignalBus& signalBus, bool state) {
    State = state;
    // The signal is fired before the alpha test, so hiding an already invisible hint is still
    // reported. Without a canvas group the hide clip plays regardless.
    if (!state) {
        signalBus.Fire<app::signals::BoosterSignal::NoMoreGroupsHintHide>();
        if (canvasGroup && canvasGroup->alpha == 0.0f) return;
    }
    if (animation) animation->Play(state ? showAnimation : hideAnimation);
}

void HintNoMoreGroupsView::Deserialize(const nlohmann::json& f, const engine::scene::TemplateContext& ctx) {
    canvasGroup = fields::ComponentAt<engine::ui::CanvasGroup>(f, "canvasGroup", ctx);
    animation = fields::ComponentAt<engine::anim::AnimationComponent>(f, "animation", ctx);
    fields::Read(f, "showAnimation", showAnimation);
    fields::Read(f, "hideAnimation", hideAnimation);
}

}  // namespace tessaline::game::presentation
