/*
 * Works out a component's effective active state, switches it on and off with the matching
 * callbacks, and makes its destroy token on first request.
 */
#include "engine/scene/component.hpp"

#include "engine/scene/lifecycle.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/scene_object.hpp"

namespace tessaline::engine::scene {

RectTransform& Component::GetTransform() const { return object_->GetTransform(); }

tasks::CancellationToken Component::DestroyToken() const {
    if (!destroySource_) {
        destroySource_ = std::make_unique<tasks::CancellationTokenSource>();
        if (tornDown_) destroySource_->Cancel();
    }
    return destroySource_->Token();
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && !destroyed_ && object_ && object_->IsActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (object_) object_->GetScene().MarkLayoutDirty(*object_);
    // On an inactive object only the flag and the layout mark change; no callback runs here.
    if (!object_ || destroyed_ || !object_->IsActiveInHierarchy()) return;
    if (enabled && !enableCalled_) {
        // Set before the call, so a SetEnabled(false) made inside OnEnable still finds it true and
        // runs OnDisable.
        enableCalled_ = true;
        Lifecycle::Call(*this, &Component::OnEnable, "OnEnable");
    } else if (!enabled && enableCalled_) {
        enableCalled_ = false;
        Lifecycle::Call(*this, &Component::OnDisable, "OnDisable");
    }
}

}  // namespace tessaline::engine::scene
