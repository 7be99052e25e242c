#include "engine/anim/animation_component.hpp"

#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/scene_bindings.hpp"
#include "engine/core/type_name.hpp"
#include "engine/scene/component_registry.hpp"
#include "engine/scene/scene_object.hpp"

namespace tessaline::engine::anim {

namespace {
// The clips of an authored list, parsed once for every copy of its template. Keyed by the list's address and
// checked against a copy of the list, so another list made at a freed one's place is parsed anew. Per thread.
const std::vector<AnimationClip>& ParsedClips(const nlohmann::json& list) {
    struct Entry {
        nlohmann::json source;
        std::vector<AnimationClip> clips;
    };
    constexpr std::size_t kMaxEntries = 256;
    thread_local std::unordered_map<const nlohmann::json*, Entry> cache;
    if (auto it = cache.find(&list); it != cache.end() && it->second.source == list) return it->second.clips;
    if (cache.size() >= kMaxEntries) cache.clear();
    Entry& entry = cache[&list];
    entry.source = list;
    entry.clips = AnimationClip::ListFromJson(list);
    return entry.clips;
}
}  // namespace

float AnimationComponent::ClipLength(const std::string& clip) const {
    const auto* c = player_.GetClip(clip);
    return c ? c->length : 0.0f;
}

void AnimationComponent::Deserialize(const nlohmann::json& fields, const scene::TemplateContext&) {
    if (auto it = fields.find("clips"); it != fields.end()) {
        for (const auto& clip : ParsedClips(*it)) player_.AddClip(clip);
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

void RegisterAnimationComponents(scene::ComponentRegistry& registry, std::string_view installer) {
    registry.Register(
        FullTypeName<AnimationComponent>(), "Animation", [] { return std::make_unique<AnimationComponent>(); },
        installer);
}

}  // namespace tessaline::engine::anim
