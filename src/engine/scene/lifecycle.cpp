/*
 * Runs component callbacks and keeps the flags that decide which of them are due. Activation wakes
 * and enables an object's components before going down to its children; deactivation and teardown
 * go down in the same order. Callbacks may add, move or destroy objects while a walk is under way,
 * so component lists are walked by index, child lists are copied into ObjectPtr handles first, and
 * activation rechecks life tokens after each step.
 */
#include "engine/scene/lifecycle.hpp"

#include <spdlog/spdlog.h>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/core/exceptions.hpp"

namespace tessaline::engine::scene {

namespace {
// __cxa_demangle allocates its result with malloc, hence std::free as the deleter. If it fails,
// the raw type name is returned.
std::string Demangle(const char* name) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return status == 0 && out ? std::string(out.get()) : std::string(name);
}
}  // namespace

// An exception derived from std::exception ends here as a log line, so one failing callback does
// not stop the walk over the remaining components.
void Lifecycle::Call(Component& c, void (Component::*fn)(), const char* what) {
    try {
        (c.*fn)();
    } catch (const std::exception& e) {
        spdlog::error("{} of {} on '{}' failed: {}", what, Demangle(typeid(c).name()), c.GetSceneObject().GetName(),
                      DescribeException(e));
    }
}

void Lifecycle::AwakeAndEnable(Component& c) {
    auto life = c.GetLifeToken();
    if (!c.awoken_) {
        // Set before the call, so neither a re-entrant activation nor an Awake that threw leads to
        // a second Awake.
        c.awoken_ = true;
        Call(c, &Component::Awake, "Awake");
    }
    // Awake may have destroyed the component. The token is tested first because c's own fields
    // can't be read once it has expired.
    if (life.expired() || c.destroyed_) return;
    if (c.enabled_ && !c.enableCalled_ && c.GetSceneObject().IsActiveInHierarchy()) {
        c.enableCalled_ = true;
        Call(c, &Component::OnEnable, "OnEnable");
    }
}

void Lifecycle::Activate(SceneObject& o) {
    auto life = o.GetLifeToken();
    // Index loop: Awake may add components.
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        if (c.destroyed_) continue;
        AwakeAndEnable(c);
        if (life.expired() || !o.IsActiveInHierarchy()) return;
    }
    std::vector<ObjectPtr<SceneObject>> children;
    children.reserve(o.children_.size());
    for (auto& ch : o.children_) children.emplace_back(ch.get());
    for (auto& ch : children) {
        SceneObject* p = ch.Get();
        // Checked again for each child, since a sibling's callbacks may have destroyed,
        // deactivated or moved it after the copy was made.
        if (p && p->activeSelf_ && p->IsActiveInHierarchy() && !p->destroyPending_) Activate(*p);
        if (life.expired() || !o.IsActiveInHierarchy()) return;
    }
}

void Lifecycle::Deactivate(SceneObject& o) {
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        if (c.enableCalled_) {
            // Clearing the flag first pairs each OnEnable with at most one OnDisable, even if
            // OnDisable causes another deactivation.
            c.enableCalled_ = false;
            Call(c, &Component::OnDisable, "OnDisable");
        }
    }
    std::vector<ObjectPtr<SceneObject>> children;
    children.reserve(o.children_.size());
    for (auto& ch : o.children_) children.emplace_back(ch.get());
    for (auto& ch : children)
        if (SceneObject* p = ch.Get(); p && p->activeSelf_) Deactivate(*p);
}

void Lifecycle::TearDownComponent(Component& c) {
    if (c.destroyed_) return;
    c.destroyPending_ = true;
    // First, so coroutines tied to the token unwind while the component is still whole.
    c.tornDown_ = true;
    if (c.destroySource_) c.destroySource_->Cancel();
    if (c.enableCalled_) {
        c.enableCalled_ = false;
        Call(c, &Component::OnDisable, "OnDisable");
    }
    // A component that was never awoken gets no OnDestroy, just as one without a pending OnEnable
    // gets no OnDisable.
    if (c.awoken_) Call(c, &Component::OnDestroy, "OnDestroy");
    c.destroyed_ = true;
}

// Only sets flags and runs no callbacks, so the lists can't change during the recursion. Marking
// everything before teardown lets the first callback already see the whole subtree as pending, and
// Activate skips marked children.
void Lifecycle::MarkPending(SceneObject& o) {
    o.destroyPending_ = true;
    for (auto& c : o.components_) c->destroyPending_ = true;
    for (auto& ch : o.children_) MarkPending(*ch);
}

void Lifecycle::TearDownObject(SceneObject& o) {
    MarkPending(o);
    TearDownMarked(o);
}

void Lifecycle::TearDownMarked(SceneObject& o) {
    // An object a callback of this teardown added is marked, with what is under it, when it is reached.
    if (!o.destroyPending_) MarkPending(o);
    for (size_t i = 0; i < o.components_.size(); ++i) TearDownComponent(*o.components_[i]);
    std::vector<ObjectPtr<SceneObject>> children;
    children.reserve(o.children_.size());
    for (auto& ch : o.children_) children.emplace_back(ch.get());
    for (auto& ch : children)
        if (SceneObject* p = ch.Get()) TearDownMarked(*p);
}

}  // namespace tessaline::engine::scene
