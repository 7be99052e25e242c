#pragma once
// The `Animation` scene component: clips authored in a template ({"clips": [...], "playAutomatically":
// "Show"}) played over its object's RectTransform ("anchoredPosition", "sizeDelta", "localScale") and, when
// the object has one, CanvasGroup ("alpha"). Other properties can be bound through Player().Bindings(). The
// clip dies with the component. Uses the current tween manager.
#include <string_view>
#include <string>

#include "engine/anim/animation.hpp"
#include "engine/scene/component.hpp"

namespace tessaline::engine::scene {
class ComponentRegistry;
}

namespace tessaline::engine::anim {

class AnimationComponent : public scene::Component {
public:
    AnimationComponent() = default;

    Animation& Player() {
        EnsureBindings();
        return player_;
    }
    bool Play(const std::string& clip) { return Player().Play(clip); }
    tasks::Task<void> PlayAsync(const std::string& clip) { return Player().PlayAsync(clip); }
    void Stop() { player_.Stop(); }
    bool IsPlaying() const { return player_.IsPlaying(); }
    // Length of a clip in seconds; 0 for an unknown one.
    float ClipLength(const std::string& clip) const;

    void Deserialize(const nlohmann::json& fields, const scene::TemplateContext& ctx) override;

protected:
    void Start() override;
    void OnDestroy() override { player_.Stop(); }

private:
    void EnsureBindings();

    Animation player_;
    std::string playAutomatically_;
    bool bound_ = false;
};

// Registers the component under "Animation" (and its full type name).
void RegisterAnimationComponents(scene::ComponentRegistry& registry, std::string_view installer = {});

}  // namespace tessaline::engine::anim
