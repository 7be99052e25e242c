#pragma once
// Internal: the lifecycle calls shared by SceneObject and Scene.
#include "engine/scene/component.hpp"
#include "engine/scene/scene_object.hpp"

namespace tessaline::engine::scene {

struct Lifecycle {
    static void Call(Component& c, void (Component::*fn)(), const char* what);
    static void AwakeAndEnable(Component& c);
    // The object became active in the hierarchy: Awake (first time) and OnEnable, then its active children.
    static void Activate(SceneObject& o);
    // The object left the hierarchy's active part: OnDisable, then its active children.
    static void Deactivate(SceneObject& o);
    static void TearDownComponent(Component& c);
    // The whole subtree is marked pending first, then torn down: components (OnDisable, OnDestroy), then children.
    static void TearDownObject(SceneObject& o);
    static void Start(Component& c) { Call(c, &Component::Start, "Start"); }
    static void Update(Component& c) { Call(c, &Component::Update, "Update"); }
    static void MarkPending(SceneObject& o);

private:
    static void TearDownMarked(SceneObject& o);
};

}  // namespace tessaline::engine::scene
