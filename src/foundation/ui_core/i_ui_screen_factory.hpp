#pragma once
// Builds screens: finds and loads the template of a screen class once, keeps it for the run, and instantiates
// it through the container so the new screen is injected.
#include "engine/core/exceptions.hpp"
#include "engine/scene/object_template.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/tasks/task.hpp"
#include "foundation/ui_core/screen_type.hpp"
#include "foundation/ui_core/ui_screen.hpp"

namespace tessaline::foundation::ui_core {

class IUIScreenFactory {
public:
    virtual ~IUIScreenFactory() = default;

    // A new instance of the class's template under parent, named like the template and drawn above its
    // earlier siblings. Finishes at once when the template is cached.
    template <class TScreen>
    engine::tasks::Task<UIScreen*> Create(engine::scene::SceneObject* parent) {
        return Create(ScreenType::Of<TScreen>(), parent);
    }
    // The given template instantiated at once under parent; no caching, naming or reordering.
    template <class TScreen>
    TScreen& Create(const engine::scene::ObjectTemplate& prototype, engine::scene::SceneObject* parent) {
        UIScreen& screen = CreateFromPrototype(prototype, parent);
        if (auto* typed = dynamic_cast<TScreen*>(&screen)) return *typed;
        screen.GetSceneObject().Destroy();
        throw engine::InvalidCastException("The template \"" + prototype.GetName() + "\" does not hold a " +
                                           engine::FullTypeName<TScreen>());
    }
    // Loads and caches the class's template without creating a screen.
    template <class TScreen>
    engine::tasks::Task<void> PreloadScreen() {
        return PreloadScreen(ScreenType::Of<TScreen>());
    }

    virtual engine::tasks::Task<UIScreen*> Create(ScreenType screen, engine::scene::SceneObject* parent) = 0;
    virtual UIScreen& CreateFromPrototype(const engine::scene::ObjectTemplate& prototype,
                                          engine::scene::SceneObject* parent) = 0;
    virtual engine::tasks::Task<void> PreloadScreen(ScreenType screen) = 0;
};

}  // namespace tessaline::foundation::ui_core
