#pragma once
// The world: owns the root objects and runs the per-frame entry points (main loop only).
//   Update()          Start for components not yet started, then Update of every active, enabled component
//                     (hierarchy order; components added during the pass start next frame).
//   DestroyPending()  ends the objects and components destroyed during the frame (OnDisable, OnDestroy,
//   free).
// Layout and drawing are run by the ui and render layers over the same tree.
#include <any>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/scene/object_ptr.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/scene/screen_info.hpp"

namespace tessaline::engine::scene {

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // A new active object with a default RectTransform, under parent (nullptr: a root object), last sibling.
    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
    std::vector<SceneObject*> GetRootObjects() const;
    // "Root/child/grandchild"; the first name matches a root object.
    SceneObject* Find(std::string_view path) const;

    // First / every component of type T in the scene, hierarchy order.
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (auto* r : GetRootObjects())
            if (T* c = r->GetComponentInChildren<T>(includeInactive)) return c;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto* r : GetRootObjects()) {
            auto part = r->GetComponentsInChildren<T>(includeInactive);
            out.insert(out.end(), part.begin(), part.end());
        }
        return out;
    }

    void Destroy(SceneObject& object);
    void Destroy(Component& component);
    // Tears down and frees at once (OnDisable, OnDestroy). Not for use during the Update pass over that object.
    void DestroyImmediate(SceneObject& object);

    void Update();
    void DestroyPending();
    bool HasPendingDestroy() const { return !pendingObjects_.empty() || !pendingComponents_.empty(); }

    // Window size; the viewport keeps the reference aspect (letterbox) unless letterboxing is off.
    void SetWindowSize(int width, int height);
    void SetLetterbox(bool on, float aspect = 1080.f / 1920.f);
    const ScreenInfo& GetScreen() const { return screen_; }
    // Bumped whenever the window size or letterbox changes.
    unsigned GetScreenVersion() const { return screenVersion_; }

    // Layout dirtiness, kept per root object: a change marks the root object above `changed` (rectangles,
    // texts, layout settings, children, activity, components); the no-argument form marks every root (the
    // screen changed). The layout pass runs under the marked roots and clears all marks.
    void MarkLayoutDirty() { layoutDirty_ = layoutAllDirty_ = true; }
    void MarkLayoutDirty(const SceneObject& changed);
    bool IsLayoutDirty() const { return layoutDirty_; }
    bool IsLayoutDirty(const SceneObject& root) const { return layoutAllDirty_ || root.layoutRootDirty_; }
    void ClearLayoutDirty();

    // Per-scene state of other engine parts (collider registry, pointer state), created on first use.
    template <class T>
    T& Extension() {
        auto it = extensions_.find(typeid(T));
        if (it == extensions_.end()) it = extensions_.emplace(typeid(T), std::make_shared<T>()).first;
        return *std::static_pointer_cast<T>(it->second);
    }

    // Hidden inactive holder: objects under it get no lifecycle calls (used while building template instances).
    SceneObject& Staging() { return *staging_; }
    SceneObject& HiddenRoot() { return *root_; }

private:
    friend class SceneObject;
    void ListForUpdate(std::vector<Component*>& out, bool again);
    void ListForUpdate(SceneObject& o, std::vector<Component*>& out, bool again);

    std::unique_ptr<SceneObject> root_;
    std::unique_ptr<SceneObject> staging_;
    std::vector<ObjectPtr<SceneObject>> pendingObjects_;
    std::vector<ObjectPtr<Component>> pendingComponents_;
    std::vector<Component*> updateList_;
    unsigned updatePass_ = 0;
    unsigned freeGeneration_ = 0;  // bumped whenever objects or components are freed
    std::unordered_map<std::type_index, std::shared_ptr<void>> extensions_;
    ScreenInfo screen_;
    bool letterbox_ = true;
    float aspect_ = 1080.f / 1920.f;
    unsigned screenVersion_ = 0;
    bool layoutDirty_ = true;     // some root is marked
    bool layoutAllDirty_ = true;  // every root is
    bool tearingDown_ = false;
};

}  // namespace tessaline::engine::scene
