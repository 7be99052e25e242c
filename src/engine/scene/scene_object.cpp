/*
 * Implements the tree node: ownership, sibling order, name lookup, reparenting and the cached
 * active state. Each parent owns its children through unique_ptr, while parent_ is a plain back
 * pointer, so every move must update both. SetActive and SetParent follow one order: note the old
 * hierarchy state, change the tree, refresh the cached flags below, then call Lifecycle only if
 * the object's effective state flipped. Changes that affect layout are reported to the scene,
 * which keeps the marks.
 */
#include "engine/scene/scene_object.hpp"

#include <algorithm>

#include "engine/core/exceptions.hpp"
#include "engine/scene/lifecycle.hpp"
#include "engine/scene/rect_transform.hpp"
#include "engine/scene/scene.hpp"

namespace tessaline::engine::scene {

SceneObject::SceneObject(Scene& scene, std::string name, bool sceneRoot)
    : scene_(&scene), name_(std::move(name)), sceneRoot_(sceneRoot) {
    // The transform is added by hand because AttachComponent rejects a RectTransform. It must stay
    // at index 0, which the scene's update listing skips.
    auto t = std::make_unique<RectTransform>();
    t->object_ = this;
    transform_ = t.get();
    components_.push_back(std::move(t));
}

SceneObject::~SceneObject() {
    // Children first, then components, so a component never outlives the objects below it.
    children_.clear();
    components_.clear();
}

// Hides the holder, so upward walks such as GetPath end at the root object. Code that needs the
// real link reads parent_ directly.
SceneObject* SceneObject::GetParent() const { return parent_ && !parent_->sceneRoot_ ? parent_ : nullptr; }

bool SceneObject::IsChildOf(const SceneObject& ancestor) const {
    for (const SceneObject* p = parent_; p; p = p->parent_)
        if (p == &ancestor) return true;
    return false;
}

SceneObject* SceneObject::GetChild(size_t index) const {
    return index < children_.size() ? children_[index].get() : nullptr;
}

// Returns a snapshot of pointers, including children waiting to be destroyed. The pointers do not
// keep the children alive.
std::vector<SceneObject*> SceneObject::GetChildren() const {
    std::vector<SceneObject*> out;
    out.reserve(children_.size());
    for (auto& c : children_) out.push_back(c.get());
    return out;
}

int SceneObject::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i].get() == this) return static_cast<int>(i);
    return 0;
}

void SceneObject::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    const int from = GetSiblingIndex();
    // Out-of-range values are clamped, so -1 means first and a large index means last.
    index = std::clamp(index, 0, static_cast<int>(s.size()) - 1);
    if (index == from) return;
    // The pointer is moved out before erase so that the object survives it. The index is the final
    // position: moving A to 2 in A B C D leaves B C D after the erase and B C A D after the
    // insert.
    auto self = std::move(s[from]);
    s.erase(s.begin() + from);
    s.insert(s.begin() + index, std::move(self));
    scene_->MarkLayoutDirty(*this);
}

void SceneObject::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()) - 1);
}

SceneObject* SceneObject::Find(std::string_view path) const {
    const SceneObject* cur = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view seg = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty segments are skipped, so "a//b" equals "a/b" and an empty path returns this
        // object.
        if (seg.empty()) continue;
        // The first live child with the name is taken without backtracking. If two siblings are
        // called "a" and only the second has "b", then "a/b" is not found.
        const SceneObject* next = nullptr;
        for (auto& ch : cur->children_)
            if (!ch->destroyPending_ && ch->name_ == seg) {
                next = ch.get();
                break;
            }
        if (!next) return nullptr;
        cur = next;
    }
    return const_cast<SceneObject*>(cur);
}

std::string SceneObject::GetPath() const {
    // Names gathered first and joined once (draw lists ask this of every graphic, every frame).
    const SceneObject* chain[64];
    std::size_t n = 0, length = 0;
    for (const SceneObject* o = this; o; o = o->GetParent()) {
        if (n == std::size(chain)) {  // deeper than any real scene: the plain way
            std::string path = name_;
            for (const SceneObject* p = GetParent(); p; p = p->GetParent()) path = p->name_ + "/" + path;
            return path;
        }
        // Names are stored leaf first and joined in reverse. For "Root/a/b" the reserve is 5 + 2 +
        // 2 = 9, one more than the 8 characters needed.
        chain[n++] = o;
        length += o->name_.size() + 1;
    }
    std::string path;
    path.reserve(length);
    for (std::size_t i = n; i-- > 0;) {
        path += chain[i]->name_;
        if (i > 0) path += '/';
    }
    return path;
}

void SceneObject::RefreshActiveInHierarchy() {
    // A child of an inactive parent stays inactive whatever its own flag says. The parent's flag
    // must be up to date first, hence the top-down recursion.
    const bool active = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    if (active == activeInHierarchy_) return;  // then nothing below changes either
    activeInHierarchy_ = active;
    for (auto& ch : children_) ch->RefreshActiveInHierarchy();
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    const bool before = IsActiveInHierarchy();
    activeSelf_ = active;
    RefreshActiveInHierarchy();
    const bool after = IsActiveInHierarchy();
    scene_->MarkLayoutDirty(*this);
    // Under an inactive parent only activeSelf_ changes, so no lifecycle call is due.
    if (before == after) return;
    if (after)
        Lifecycle::Activate(*this);
    else
        Lifecycle::Deactivate(*this);
}

// Takes ownership out of the parent's list. The object must have a parent, and parent_ still
// points to the old one afterwards. The caller must store the result, or the object is freed with
// its subtree.
std::unique_ptr<SceneObject> SceneObject::DetachFromParent() {
    auto& s = parent_->children_;
    auto it = std::find_if(s.begin(), s.end(), [this](auto& p) { return p.get() == this; });
    auto self = std::move(*it);
    s.erase(it);
    return self;
}

void SceneObject::SetParent(SceneObject* parent, bool worldPositionStays) {
    SceneObject* target = parent ? parent : scene_->root_.get();
    if (target == parent_) return;
    // A cycle would leave the subtree owning itself, cut off from the scene. All checks come
    // before the first change, so a throw leaves the tree as it was.
    if (target == this || target->IsChildOf(*this))
        throw InvalidOperationException("cannot parent '" + name_ + "' under itself or its descendant");
    if (&target->GetScene() != scene_) throw InvalidOperationException("cannot parent across scenes");

    const bool before = IsActiveInHierarchy();
    // World values must be read before the move, while the old parent still defines them.
    const Vector3 worldPos = transform_->GetPosition();
    const float worldRot = transform_->GetRotationZ();
    const Vector3 lossy = transform_->GetLossyScale();

    // The old parent is marked while the link still exists, because the move may lead to a
    // different root object. The new place is marked after the move.
    scene_->MarkLayoutDirty(*parent_);
    auto self = DetachFromParent();
    target->children_.push_back(std::move(self));
    parent_ = target;
    RefreshActiveInHierarchy();
    transform_->MarkDirty();
    scene_->MarkLayoutDirty(*this);

    if (worldPositionStays) {
        const RectTransform& pt = target->GetTransform();
        const Vector3 ps = pt.GetLossyScale();
        transform_->SetLocalRotationZ(worldRot - pt.GetRotationZ());
        // The local scale is the world scale divided by the parent's: 2 under a parent of 4
        // becomes 0.5. Where the parent's scale is 0, the world value is used as it is, to avoid
        // dividing by zero.
        transform_->SetLocalScale({ps.x != 0 ? lossy.x / ps.x : lossy.x, ps.y != 0 ? lossy.y / ps.y : lossy.y,
                                   ps.z != 0 ? lossy.z / ps.z : lossy.z});
        transform_->SetPosition(worldPos);
    }

    const bool after = IsActiveInHierarchy();
    if (before == after) return;
    if (after)
        Lifecycle::Activate(*this);
    else
        Lifecycle::Deactivate(*this);
}

// Takes ownership of the component; if a check throws, the component is freed with the argument.
// object_ is set before the lifecycle call so that callbacks can reach their object.
Component& SceneObject::AttachComponent(std::unique_ptr<Component> component) {
    if (!component) throw ArgumentNullException("component");
    if (component->object_) throw InvalidOperationException("component is already attached");
    if (dynamic_cast<RectTransform*>(component.get()))
        throw InvalidOperationException("an object has exactly one RectTransform");
    component->object_ = this;
    Component& ref = *component;
    components_.push_back(std::move(component));
    scene_->MarkLayoutDirty(*this);
    // On an inactive object nothing is called at this point.
    if (IsActiveInHierarchy()) Lifecycle::AwakeAndEnable(ref);
    return ref;
}

void SceneObject::Destroy() { scene_->Destroy(*this); }

}  // namespace tessaline::engine::scene
