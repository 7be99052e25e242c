#pragma once
// A named node of the scene tree. It owns its children and its components; its first component is always its
// RectTransform. Objects are created by Scene::CreateObject and removed by Destroy (deferred to the end of
// the frame).
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/scene/component.hpp"
#include "engine/scene/object_ptr.hpp"

namespace tessaline::engine::scene {

class Scene;
class RectTransform;

class SceneObject {
public:
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& GetName() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    Scene& GetScene() const { return *scene_; }
    RectTransform& GetTransform() const { return *transform_; }

    // Parent in the scene; nullptr for a root object.
    SceneObject* GetParent() const;
    // nullptr makes the object a root. With worldPositionStays the world position is kept, else the local values.
    void SetParent(SceneObject* parent, bool worldPositionStays = false);
    bool IsChildOf(const SceneObject& ancestor) const;

    size_t GetChildCount() const { return children_.size(); }
    SceneObject* GetChild(size_t index) const;
    std::vector<SceneObject*> GetChildren() const;
    // The children in place, for walks that do not change them (no copy; invalid once children change).
    const std::vector<std::unique_ptr<SceneObject>>& ChildrenView() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

    // Direct child by name, or a descendant by a path of names "a/b/c"; nullptr when any step is missing.
    SceneObject* Find(std::string_view path) const;
    // Path of names from the root object ("Root/a/b").
    std::string GetPath() const;

    bool IsActiveSelf() const { return activeSelf_; }
    // Kept up to date by SetActive and SetParent, so walks read it instead of climbing to the root.
    bool IsActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        AttachComponent(std::move(c));
        return ref;
    }
    Component& AttachComponent(std::unique_ptr<Component> component);

    // First component that is a T (T or derived from T), in the order added.
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* p = dynamic_cast<T*>(c.get())) return p;
        return nullptr;
    }
    // GetComponent through the component's remembered cast in `Slot` (see Component::CachedCast).
    template <class T, int Slot>
    T* GetComponentCached() const {
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* p = c->template CachedCast<T, Slot>()) return p;
        return nullptr;
    }
    // fn(T&) for each component GetComponents<T> would list, through the remembered cast in `Slot`.
    template <class T, int Slot, class F>
    void ForEachComponentCached(F&& fn) const {
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* p = c->template CachedCast<T, Slot>()) fn(*p);
    }
    // First component whose dynamic type is exactly T.
    template <class T>
    T* GetComponentExact() const {
        for (auto& c : components_)
            if (!c->destroyed_ && typeid(*c) == typeid(T)) return static_cast<T*>(c.get());
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* p = dynamic_cast<T*>(c.get())) out.push_back(p);
        return out;
    }
    // This object, then its descendants depth-first in sibling order.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* p = GetComponent<T>()) return p;
        for (auto& ch : children_)
            if (auto* p = ch->GetComponentInChildren<T>(includeInactive)) return p;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    // This object, then its parents up to the root.
    template <class T>
    T* GetComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->GetParent())
            if (auto* p = o->GetComponent<T>()) return p;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& GetAllComponents() const { return components_; }

    // Deferred destroy of this object and its subtree (end of frame).
    void Destroy();
    bool IsDestroyed() const { return destroyPending_; }

    std::weak_ptr<int> GetLifeToken() const { return life_; }

private:
    friend class Scene;
    friend class RectTransform;
    friend struct Lifecycle;
    SceneObject(Scene& scene, std::string name, bool sceneRoot = false);

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* p = dynamic_cast<T*>(c.get())) out.push_back(p);
        for (auto& ch : children_) ch->CollectInChildren<T>(out, includeInactive);
    }
    std::unique_ptr<SceneObject> DetachFromParent();
    // Recomputes activeInHierarchy_ from activeSelf_ and the parent's, and below where it changed.
    void RefreshActiveInHierarchy();

    Scene* scene_;
    std::string name_;
    SceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    RectTransform* transform_ = nullptr;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;  // activeSelf_ of this object and of every parent
    bool layoutRootDirty_ = false;   // a root object whose layout must run (Scene::MarkLayoutDirty)
    bool sceneRoot_ = false;
    bool destroyPending_ = false;
    LifeToken life_ = std::make_shared<int>(0);
};

template <class T>
T* Component::GetComponent() const {
    return object_->GetComponent<T>();
}

}  // namespace tessaline::engine::scene
