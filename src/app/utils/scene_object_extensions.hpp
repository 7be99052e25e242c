#pragma once
// Destroys the first component of type T on the object, if it has one (deferred to the end of the frame, as
// every destroy).
#include "engine/scene/scene.hpp"
#include "engine/scene/scene_object.hpp"

namespace tessaline::app::utils {

class SceneObjectExtensions {
public:
    template <class T>
    static void RemoveComponentIfExists(engine::scene::SceneObject& obj) {
        if (T* component = obj.GetComponent<T>()) obj.GetScene().Destroy(*component);
    }
};

}  // namespace tessaline::app::utils
