#pragma once
// The splash screen of the first scene: a full-screen panel on its own canvas above every screen. HideLoader
// fades its canvas group to transparent over hideTime seconds (linear), then deactivates it. The scene owns
// the objects; this holds them weakly, so a splash whose objects are gone hides as a no-op. Main thread only.
#include <memory>

#include "engine/scene/object_ptr.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/tween/tween.hpp"
#include "engine/ui/canvas_group.hpp"

namespace tessaline::app::bootstrap {

class QuorvelSplashscreen {
public:
    static constexpr const char* ObjectName = "Splashscreen";
    static constexpr int SortingOrder = 100;

    // The splash panel as a new root object of the scene, shown.
    static std::shared_ptr<QuorvelSplashscreen> Create(engine::scene::Scene& scene, float hideTime = 0.5f);

    void HideLoader();
    // True while the splash is active (also during the fade).
    bool IsShown() const;
    float Alpha() const;

    float hideTime = 0.5f;

private:
    engine::scene::ObjectPtr<engine::scene::SceneObject> _object;
    engine::scene::ObjectPtr<engine::ui::CanvasGroup> _group;
    engine::tween::TweenPtr _hideTween;
};

}  // namespace tessaline::app::bootstrap
