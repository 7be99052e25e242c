/*
 * Start compiles to nothing while kRemovesObjects is false; when true, it destroys the component's
 * whole object.
 */
#include "engine/ui/destroy_in_production_build.hpp"

#include "engine/scene/scene.hpp"
#include "engine/scene/scene_object.hpp"

namespace tessaline::engine::ui {

void DestroyInProductionBuild::Start() {
    if constexpr (kRemovesObjects) GetSceneObject().GetScene().Destroy(GetSceneObject());
}

}  // namespace tessaline::engine::ui
