#pragma once
// How the pools make new instances: the object templates of rows and tiles and the instantiator that builds
// them (components registered, dependencies injected by its hook).
#include <functional>
#include <memory>

#include "engine/scene/object_template.hpp"
#include "engine/scene/scene_object.hpp"

namespace tessaline::game {

struct PoolTemplates {
    std::shared_ptr<const engine::scene::ObjectTemplate> row, rowTutorial;
    std::shared_ptr<const engine::scene::ObjectTemplate> word, wordTutorial, quoteWord, garbageWord;
    // Builds one instance of a template under a parent.
    std::function<engine::scene::SceneObject&(const engine::scene::ObjectTemplate&, engine::scene::SceneObject&)>
        instantiate;
};

}  // namespace tessaline::game
