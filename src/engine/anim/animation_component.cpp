#include "engine/anim/animation_component.hpp"

#include <nlohmann/json.hpp>

#include "engine/anim/scene_bindings.hpp"
#include "engine/core/type_name.hpp"
#include "engine/scene/component_registry.hpp"
#include "engine/scene/scene_object.hpp"

namespace tessaline::engine::anim {

float AnimationComponent::ClipLength(const std::string& clip) const {
    const auto* c = player_.GetClip(clip);
    return c ? c->length : 0.0f;
}

void AnimationComponent::Deserialize(const nlohmann::json& fields, const scene::TemplateContext&) {
    if (auto it = fields.find("clips"); it != fields.end()) {
        for (auto& clip : AnimationClip::ListFromJson(*it)) player_.AddClip(std::move(clip));
    }
    if (auto it = fields.find("playAutomatically"); it != fields.end() && it->is_string())
        playAutomatically_ = it->get<std::string>();
}

void AnimationComponent::EnsureBindings() {
    if (bound_ || !TryGetSceneObject()) return;
    bound_ = true;
    BindRectTransform(player_.Bindings(), GetTransform());
    if (auto* group = GetComponent<ui::CanvasGroup>()) BindCanvasGroup(player_.Bindings(), *group);
}

void AnimationComponent::Start() {
    EnsureBindings();
    if (!playAutomatically_.empty()) player_.Play(playAutomatically_);
}

void RegisterAnimationComponents(scene::ComponentRegistry& registry) {
    registry.Register(FullTypeName<AnimationComponent>(), "Animation",
                      [] { return std::make_unique<AnimationComponent>(); });
}

}  // namespace tessaline::engine::anim
