#pragma once
// Base of everything attached to a scene object.
//
// Lifecycle (all on the main loop): Awake once, when the object is first active in the hierarchy (at once
// when added to an active object); OnEnable each time the component becomes enabled and active; Start once,
// before its first Update; Update every frame while active and enabled; OnDisable on the way out; OnDestroy
// once, at the end of the frame in which Destroy was called (only for components that were awoken). An
// exception thrown by a callback is logged and does not stop the others.
//
// Destroy token: cancelled when the component is torn down (Destroy, DestroyImmediate, or its scene going),
// before OnDisable and OnDestroy and while the component is still whole. A coroutine member that awaits
// through UntilDestroyed (engine/scene/until_destroyed.hpp) ends there with OperationCanceledException.
#include <memory>
#include <nlohmann/json_fwd.hpp>

#include "engine/scene/object_ptr.hpp"
#include "engine/tasks/cancellation.hpp"

namespace tessaline::engine::scene {

class SceneObject;
class RectTransform;
class TemplateContext;

class Component {
public:
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    SceneObject& GetSceneObject() const { return *object_; }
    SceneObject* TryGetSceneObject() const { return object_; }  // nullptr before the component is attached
    RectTransform& GetTransform() const;

    bool IsEnabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    // True from Destroy until the object is gone.
    bool IsDestroyed() const { return destroyPending_; }
    bool HasStarted() const { return started_; }

    template <class T>
    T* GetComponent() const;

    // Authored fields from a template; references to other objects of the template resolve through ctx.
    virtual void Deserialize(const nlohmann::json& fields, const TemplateContext& ctx) {}

    std::weak_ptr<int> GetLifeToken() const { return life_; }

    // Cancelled when the component is torn down; already cancelled when asked for after that.
    tasks::CancellationToken DestroyToken() const;

    // dynamic_cast to an engine interface, remembered per component (its dynamic type never changes). Slots:
    // 0 ui::ILayoutElement, 1 ui::ILayoutController, 2 ui::ILayoutSelfController, 3 ui::Graphic,
    // 4 ui::LayoutElement, 5 ui::CanvasGroup, 6 ui::Canvas, 7 ui::RectMask2D.
    static constexpr int kCastSlots = 8;
    template <class I, int Slot>
    I* CachedCast() const {
        static_assert(Slot >= 0 && Slot < kCastSlots);
        if (!(castKnown_ & (1u << Slot))) {
            castCache_[Slot] = const_cast<void*>(static_cast<const void*>(dynamic_cast<const I*>(this)));
            castKnown_ |= 1u << Slot;
        }
        return static_cast<I*>(castCache_[Slot]);
    }

protected:
    Component() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class SceneObject;
    friend class Scene;
    friend struct Lifecycle;

    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;
    bool destroyPending_ = false;
    bool destroyed_ = false;
    bool tornDown_ = false;  // teardown began: the destroy token is cancelled
    // Scene::Update passes that listed it, checked it for Start, and checked it for Update.
    unsigned listedPass_ = 0, startPass_ = 0, updatePass_ = 0;
    LifeToken life_ = std::make_shared<int>(0);
    // Made on first use: most components never ask for it.
    mutable std::unique_ptr<tasks::CancellationTokenSource> destroySource_;
    mutable void* castCache_[kCastSlots] = {};
    mutable unsigned castKnown_ = 0;
};

}  // namespace tessaline::engine::scene
