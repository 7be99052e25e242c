/*
 * Keeps the object tree under two hidden holders, an active one whose children are the root
 * objects and an inactive one for staging, and runs the frame over it. Update lists components by
 * raw pointer, then starts and updates them. Destroy only queues a request; DestroyPending later
 * tears down and frees. DestroyPending and DestroyImmediate both bump freeGeneration_, which tells
 * a running Update that its list may hold freed pointers. Changes to the tree also mark layout per
 * root object, while screen changes mark all of it.
 */
#include "engine/scene/scene.hpp"

#include <algorithm>

#include "engine/core/exceptions.hpp"
#include "engine/scene/lifecycle.hpp"
#include "engine/scene/rect_transform.hpp"

namespace tessaline::engine::scene {

Scene::Scene() {
    root_.reset(new SceneObject(*this, "<scene>", true));
    staging_.reset(new SceneObject(*this, "<staging>", true));
    // Both flags are written directly, without SetActive and its lifecycle calls. An object
    // created under this holder copies the false activeInHierarchy_, so CreateObject does not
    // activate it.
    staging_->activeSelf_ = false;
    staging_->activeInHierarchy_ = false;
    screen_ = ScreenInfo::Letterboxed(540, 960, aspect_);
}

Scene::~Scene() {
    // From here on Destroy ignores requests, so teardown callbacks cannot queue more work.
    tearingDown_ = true;
    for (auto* holder : {root_.get(), staging_.get()}) {
        // Handles are collected before any teardown because callbacks may change children_. An
        // object freed in the meantime gives null and is skipped.
        std::vector<ObjectPtr<SceneObject>> roots;
        for (auto& ch : holder->children_) roots.emplace_back(ch.get());
        for (auto& r : roots)
            if (SceneObject* o = r.Get()) Lifecycle::TearDownObject(*o);
    }
    root_.reset();
    staging_.reset();
}

SceneObject& Scene::CreateObject(std::string name, SceneObject* parent) {
    SceneObject* target = parent ? parent : root_.get();
    if (&target->GetScene() != this) throw InvalidOperationException("parent belongs to another scene");
    std::unique_ptr<SceneObject> obj(new SceneObject(*this, std::move(name)));
    obj->parent_ = target;
    // A new object has activeSelf_ true, so its hierarchy state is simply the parent's. It is
    // linked into the tree before Activate, so callbacks find it in place.
    obj->activeInHierarchy_ = target->activeInHierarchy_;
    SceneObject& ref = *obj;
    target->children_.push_back(std::move(obj));
    MarkLayoutDirty(ref);
    if (ref.IsActiveInHierarchy()) Lifecycle::Activate(ref);
    return ref;
}

std::vector<SceneObject*> Scene::GetRootObjects() const {
    std::vector<SceneObject*> out;
    for (auto& ch : root_->children_)
        if (!ch->destroyPending_) out.push_back(ch.get());
    return out;
}

SceneObject* Scene::Find(std::string_view path) const {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    // An empty path would make SceneObject::Find return the hidden holder itself, so "" and "/"
    // give null here.
    if (path.empty()) return nullptr;
    return root_->Find(path);
}

void Scene::Destroy(SceneObject& object) {
    // The pending flag keeps an object from being queued twice, and the holders can never be
    // destroyed.
    if (object.destroyPending_ || object.sceneRoot_ || tearingDown_) return;
    Lifecycle::MarkPending(object);
    pendingObjects_.emplace_back(&object);
}

void Scene::DestroyImmediate(SceneObject& object) {
    if (object.sceneRoot_) return;
    ObjectPtr<SceneObject> p(&object);
    Lifecycle::TearDownObject(object);
    // Teardown callbacks may already have freed the object, so it is reached again through the
    // handle. The parent is marked before detaching, and resetting the detached pointer frees the
    // whole subtree.
    if (SceneObject* o = p.Get(); o && o->parent_) {
        MarkLayoutDirty(*o->parent_);
        o->DetachFromParent().reset();
    }
    ++freeGeneration_;
}

void Scene::Destroy(Component& component) {
    if (component.destroyPending_ || tearingDown_) return;
    if (&component == &component.GetSceneObject().GetTransform())
        throw InvalidOperationException("a RectTransform is destroyed only with its object");
    component.destroyPending_ = true;
    pendingComponents_.emplace_back(&component);
}

void Scene::ListForUpdate(SceneObject& o, std::vector<Component*>& out, bool again) {
    // Checking activeSelf_ is enough because the walk never descends below an inactive object.
    if (!o.activeSelf_ || o.destroyPending_) return;
    for (size_t i = 1; i < o.components_.size(); ++i) {  // [0] is the transform
        Component* c = o.components_[i].get();
        // On a relisting, only components stamped by the first listing of this pass are kept,
        // which leaves out those added since.
        if (again && c->listedPass_ != updatePass_) continue;
        c->listedPass_ = updatePass_;
        out.push_back(c);
    }
    for (auto& ch : o.children_) ListForUpdate(*ch, out, again);
}

void Scene::ListForUpdate(std::vector<Component*>& out, bool again) {
    out.clear();
    for (auto& r : root_->children_)
        if (!r->destroyPending_) ListForUpdate(*r, out, again);
}

void Scene::Update() {
    // Raw pointers, listed once per pass: a component is freed only by DestroyPending or DestroyImmediate.
    // After a DestroyImmediate during the pass (freeGeneration_) the rest is listed anew, from what the first
    // listing had (components added during the pass start next frame) and without calling anything twice.
    // The list's storage is kept from frame to frame; a nested Update (none expected) gets its own.
    std::vector<Component*> comps = std::move(updateList_);
    const unsigned pass = ++updatePass_;
    ListForUpdate(comps, false);
    unsigned generation = freeGeneration_;
    // Returns true when something was freed since the last listing and comps has been rebuilt. The
    // caller must then drop its old pointer and restart; index -1 wraps to 0 on the loop's ++i.
    auto relisted = [&] {
        if (generation == freeGeneration_) return false;
        generation = freeGeneration_;
        ListForUpdate(comps, true);
        return true;
    };
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i];
        if (c->startPass_ == pass) continue;
        // Stamped before the call, so a restart after relisting skips this component. The Update
        // loop below uses its own stamp in the same way.
        c->startPass_ = pass;
        if (!c->started_ && !c->destroyPending_ && c->IsActiveAndEnabled()) {
            c->started_ = true;
            Lifecycle::Start(*c);
            if (relisted()) i = static_cast<size_t>(-1);  // from the start of the new list
        }
    }
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i];
        if (c->updatePass_ == pass) continue;
        c->updatePass_ = pass;
        // A component that became active only after the Start loop passed it is still not started,
        // so it waits for the next frame.
        if (c->started_ && !c->destroyPending_ && c->IsActiveAndEnabled()) {
            Lifecycle::Update(*c);
            if (relisted()) i = static_cast<size_t>(-1);  // from the start of the new list
        }
    }
    comps.clear();
    updateList_ = std::move(comps);
}

void Scene::DestroyPending() {
    // OnDestroy may destroy more; run until nothing is left.
    while (HasPendingDestroy()) {
        ++freeGeneration_;
        // The queue is moved to a local, so requests made by callbacks land in the member and are
        // handled by the next round of the outer loop.
        auto comps = std::move(pendingComponents_);
        pendingComponents_.clear();
        for (auto& p : comps) {
            Component* c = p.Get();
            if (!c || c->destroyed_) continue;
            Lifecycle::TearDownComponent(*c);
            MarkLayoutDirty(c->GetSceneObject());
            auto& list = c->GetSceneObject().components_;
            auto it = std::find_if(list.begin(), list.end(), [c](auto& u) { return u.get() == c; });
            if (it != list.end()) list.erase(it);
        }
        auto objs = std::move(pendingObjects_);
        pendingObjects_.clear();
        for (auto& p : objs) {
            SceneObject* o = p.Get();
            if (!o) continue;
            Lifecycle::TearDownObject(*o);
            // Null here means a callback freed the object during its own teardown. An object
            // queued along with its ancestor is likewise null by the time its turn comes, if the
            // ancestor was freed first.
            if ((o = p.Get()) && o->parent_) {
                MarkLayoutDirty(*o->parent_);
                auto self = o->DetachFromParent();
                self.reset();
            }
        }
    }
}

void Scene::MarkLayoutDirty(const SceneObject& changed) {
    layoutDirty_ = true;
    if (layoutAllDirty_) return;
    // Climbs to the object directly below a holder. For "Root/a/b", a change in b marks Root.
    // Passing a holder itself sets only layoutDirty_.
    const SceneObject* o = &changed;
    while (o->parent_ && !o->parent_->sceneRoot_) o = o->parent_;
    // Objects under the staging holder are never laid out; the holders themselves have no layout.
    if (o->parent_ == root_.get()) const_cast<SceneObject*>(o)->layoutRootDirty_ = true;
}

void Scene::ClearLayoutDirty() {
    for (auto& r : root_->children_) r->layoutRootDirty_ = false;
    layoutDirty_ = layoutAllDirty_ = false;
}

void Scene::SetWindowSize(int width, int height) {
    if (width == screen_.windowWidth && height == screen_.windowHeight) return;
    screen_ = ScreenInfo::Letterboxed(width, height, letterbox_ ? aspect_ : 0.f);
    ++screenVersion_;
    MarkLayoutDirty();
}

void Scene::SetLetterbox(bool on, float aspect) {
    letterbox_ = on;
    aspect_ = aspect;
    // Rebuilds from the current window size; aspect 0 means no bars. The given aspect is stored
    // even when letterboxing is off.
    screen_ = ScreenInfo::Letterboxed(screen_.windowWidth, screen_.windowHeight, letterbox_ ? aspect_ : 0.f);
    ++screenVersion_;
    MarkLayoutDirty();
}

// Fits the largest centred viewport of the given width/height ratio into the window. With aspect
// 0.5625, a 1920x1080 window is too wide: the viewport is 607.5 wide at x 656.25. A 1080x2400
// window is too tall: it is 1920 high at y 240. Sizes are raised to at least 1, which keeps the
// division by h valid.
ScreenInfo ScreenInfo::Letterboxed(int windowWidth, int windowHeight, float aspect) {
    ScreenInfo s;
    s.windowWidth = std::max(1, windowWidth);
    s.windowHeight = std::max(1, windowHeight);
    const float w = static_cast<float>(s.windowWidth), h = static_cast<float>(s.windowHeight);
    if (aspect <= 0) {
        s.viewport = {0, 0, w, h};
    } else if (w / h > aspect) {
        const float vw = h * aspect;
        s.viewport = {(w - vw) / 2, 0, vw, h};
    } else {
        const float vh = w / aspect;
        s.viewport = {0, (h - vh) / 2, w, vh};
    }
    return s;
}

}  // namespace tessaline::engine::scene
