/*
 * Drives a Scene frame by frame and checks which component callbacks run, in what order and on
 * which objects. Recorder components append tag.callback strings to one shared journal, and the
 * tests compare it with the expected list after each group of calls. Scene::Update runs Start and
 * Update, while objects given to Destroy stay until DestroyPending is called, so a test has to
 * make both calls to see a full frame. Further tests cover component lookup, sibling order,
 * reparenting and the active state, the last against a plain walk to the root.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/core/exceptions.hpp"
#include "engine/scene/rect_transform.hpp"
#include "engine/scene/scene.hpp"

namespace tessaline::engine::scene {
namespace {

// Shared by all recorders so that entries from different objects land in one sequence; logs kept
// per component could not show which object was called first.
std::vector<std::string> journal;

// Writes a journal entry for each lifecycle callback, then runs the test's hook where one is set.
// The entry comes first, so whatever the hook causes is listed after it, and a hook that throws
// still leaves its entry.
class Recorder : public Component {
public:
    explicit Recorder(std::string tag) : tag_(std::move(tag)) {}
    // An empty std::function tests false and is skipped, so a test sets just the hooks it needs.
    std::function<void()> onAwake, onUpdate, onDestroy;

protected:
    void Awake() override {
        Log("Awake");
        if (onAwake) onAwake();
    }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); }
    void Update() override {
        Log("Update");
        if (onUpdate) onUpdate();
    }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override {
        Log("OnDestroy");
        if (onDestroy) onDestroy();
    }

private:
    void Log(const char* what) { journal.push_back(tag_ + "." + what); }
    std::string tag_;
};

// Gives the lookup tests a second type that is also a Recorder, to tell a match by base from a
// match by exact type.
class Derived : public Recorder {
public:
    Derived() : Recorder("d") {}
};

class SceneObjectTest : public ::testing::Test {
protected:
    // The journal outlives the fixture, so entries left by an earlier test have to go before this
    // one starts.
    void SetUp() override { journal.clear(); }
    // Returns the entries and leaves the journal empty, so each expectation covers just what
    // happened since the previous Take.
    std::vector<std::string> Take() { return std::exchange(journal, {}); }
    Scene scene;
};

using Log = std::vector<std::string>;

TEST_F(SceneObjectTest, LifecycleRunsInOrderAcrossFrames) {
    auto& o = scene.CreateObject("o");
    o.AddComponent<Recorder>("a");
    // Awake and OnEnable run inside AddComponent on an active object; Start waits for the next
    // Update.
    EXPECT_EQ(Take(), (Log{"a.Awake", "a.OnEnable"}));
    scene.Update();
    EXPECT_EQ(Take(), (Log{"a.Start", "a.Update"}));
    scene.Update();
    EXPECT_EQ(Take(), (Log{"a.Update"}));
    o.Destroy();
    scene.Update();  // still alive until the end of the frame
    EXPECT_EQ(Take(), Log{});
    // An object marked by Destroy is no longer found by name, although its callbacks have not run
    // and it still exists until DestroyPending.
    EXPECT_EQ(scene.Find("o"), nullptr);
    scene.DestroyPending();
    EXPECT_EQ(Take(), (Log{"a.OnDisable", "a.OnDestroy"}));
    EXPECT_TRUE(scene.GetRootObjects().empty());
}

TEST_F(SceneObjectTest, InactiveObjectAwakesOnFirstActivationAndCascades) {
    auto& parent = scene.CreateObject("p");
    auto& child = scene.CreateObject("c", &parent);
    auto& hidden = scene.CreateObject("h", &parent);
    // Both h and its parent are now inactive by their own flags, so activating the parent later
    // must wake c and leave h asleep.
    hidden.SetActive(false);
    parent.SetActive(false);
    child.AddComponent<Recorder>("c");
    hidden.AddComponent<Recorder>("h");
    EXPECT_EQ(Take(), Log{});
    scene.Update();
    EXPECT_EQ(Take(), Log{});

    parent.SetActive(true);
    EXPECT_EQ(Take(), (Log{"c.Awake", "c.OnEnable"}));  // h stays inactive by itself
    EXPECT_TRUE(child.IsActiveInHierarchy());
    EXPECT_FALSE(hidden.IsActiveInHierarchy());

    parent.SetActive(false);
    EXPECT_EQ(Take(), (Log{"c.OnDisable"}));
    EXPECT_TRUE(child.IsActiveSelf());
    EXPECT_FALSE(child.IsActiveInHierarchy());
    parent.SetActive(true);
    EXPECT_EQ(Take(), (Log{"c.OnEnable"}));  // Awake only once
}

TEST_F(SceneObjectTest, DisabledComponentAwakesButSkipsEnableAndUpdate) {
    auto& o = scene.CreateObject("o");
    o.SetActive(false);
    auto& r = o.AddComponent<Recorder>("r");
    // Disabled while the object is inactive, so Awake has not run yet. Awake depends on the object
    // becoming active, whereas OnEnable, Start and Update also need the component to be enabled.
    r.SetEnabled(false);
    o.SetActive(true);
    EXPECT_EQ(Take(), (Log{"r.Awake"}));
    scene.Update();
    EXPECT_EQ(Take(), Log{});
    r.SetEnabled(true);
    scene.Update();
    EXPECT_EQ(Take(), (Log{"r.OnEnable", "r.Start", "r.Update"}));
}

TEST_F(SceneObjectTest, ComponentAddedDuringUpdateStartsNextFrame) {
    auto& o = scene.CreateObject("o");
    auto& r = o.AddComponent<Recorder>("a");
    bool added = false;
    r.onUpdate = [&] {
        // Without the flag the hook would add another b on the second frame too, and the second
        // expectation would not hold.
        if (!added) {
            added = true;
            o.AddComponent<Recorder>("b");
        }
    };
    scene.Update();
    EXPECT_EQ(Take(), (Log{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "b.Awake", "b.OnEnable"}));
    scene.Update();
    // b.Start comes before a.Update: waiting Start calls are made ahead of the frame's updates,
    // not just before the component's own Update.
    EXPECT_EQ(Take(), (Log{"b.Start", "a.Update", "b.Update"}));
}

TEST_F(SceneObjectTest, DestroyTearsDownSubtreeAndDestroyFromOnDestroyRunsSameFrame) {
    auto& a = scene.CreateObject("a");
    auto& b = scene.CreateObject("b", &a);
    auto& other = scene.CreateObject("other");
    auto& ra = a.AddComponent<Recorder>("a");
    b.AddComponent<Recorder>("b");
    other.AddComponent<Recorder>("o");
    ObjectPtr<SceneObject> weakB(&b);
    ra.onDestroy = [&] { other.Destroy(); };
    // Drops the Awake and OnEnable entries of the setup, so the list below holds teardown alone.
    Take();
    a.Destroy();
    a.Destroy();  // twice is harmless
    scene.DestroyPending();
    // The object's own component goes first, then its child. The entries for o come last because
    // a's OnDestroy queued that object while DestroyPending was already running, and the same call
    // picks it up.
    EXPECT_EQ(Take(), (Log{"a.OnDisable", "a.OnDestroy", "b.OnDisable", "b.OnDestroy", "o.OnDisable", "o.OnDestroy"}));
    // An ObjectPtr turns false once its object is gone, which a raw pointer to b could not show.
    EXPECT_FALSE(weakB);
    EXPECT_TRUE(scene.GetRootObjects().empty());
}

TEST_F(SceneObjectTest, ObjectsAddedUnderADyingObjectByItsTeardownGoWithIt) {
    auto& a = scene.CreateObject("a");
    scene.CreateObject("b", &a).AddComponent<Recorder>("b");
    auto& ra = a.AddComponent<Recorder>("a");
    Recorder* deep = nullptr;
    bool deepPendingWhenLateWent = false;
    ra.onDestroy = [&] {
        auto& late = scene.CreateObject("late", &a);
        auto& rl = late.AddComponent<Recorder>("l");
        deep = &scene.CreateObject("deep", &late).AddComponent<Recorder>("d");
        // Reads the flag of deep while its parent late is being torn down: the whole subtree has
        // to be marked before the first OnDestroy in it runs. The hook refers only to locals of
        // the test body, which outlive the outer hook's call.
        rl.onDestroy = [&] { deepPendingWhenLateWent = deep->IsDestroyed(); };
    };
    Take();
    a.Destroy();
    scene.DestroyPending();
    // The new objects wake at once, inside a's OnDestroy, even though a is dying. Teardown then
    // goes on through a's children in sibling order: b, which was there before, then late, then
    // deep below it.
    EXPECT_EQ(Take(), (Log{"a.OnDisable", "a.OnDestroy", "l.Awake", "l.OnEnable", "d.Awake", "d.OnEnable",
                           "b.OnDisable", "b.OnDestroy", "l.OnDisable", "l.OnDestroy", "d.OnDisable", "d.OnDestroy"}));
    EXPECT_TRUE(deepPendingWhenLateWent);
    EXPECT_TRUE(scene.GetRootObjects().empty());
}

TEST_F(SceneObjectTest, ComponentDestroyIsDeferredAndTransformCannotBeDestroyed) {
    auto& o = scene.CreateObject("o");
    auto& r = o.AddComponent<Recorder>("r");
    Take();
    scene.Destroy(r);
    // A component waiting for destruction is still returned by GetComponent; it disappears with
    // DestroyPending.
    EXPECT_NE(o.GetComponent<Recorder>(), nullptr);
    scene.DestroyPending();
    EXPECT_EQ(Take(), (Log{"r.OnDisable", "r.OnDestroy"}));
    EXPECT_EQ(o.GetComponent<Recorder>(), nullptr);
    EXPECT_THROW(scene.Destroy(o.GetTransform()), InvalidOperationException);
}

TEST_F(SceneObjectTest, ThrowingCallbackIsLoggedAndOthersStillRun) {
    auto& o = scene.CreateObject("o");
    auto& bad = o.AddComponent<Recorder>("bad");
    bad.onUpdate = [] { throw std::runtime_error("boom"); };
    o.AddComponent<Recorder>("good");
    Take();
    scene.Update();
    // Both Start calls precede both updates. bad.Update is listed because the entry is written
    // before the hook throws, and good.Update shows that the exception did not end the pass.
    EXPECT_EQ(Take(), (Log{"bad.Start", "good.Start", "bad.Update", "good.Update"}));
}

TEST_F(SceneObjectTest, ComponentsByExactTypeAndByBase) {
    auto& o = scene.CreateObject("o");
    auto& r = o.AddComponent<Recorder>("r");
    auto& d = o.AddComponent<Derived>();
    // Both components are Recorders by base; the one added first is returned.
    EXPECT_EQ(o.GetComponent<Recorder>(), &r);
    EXPECT_EQ(o.GetComponentExact<Derived>(), &d);
    EXPECT_EQ(o.GetComponentExact<Recorder>(), &r);
    EXPECT_EQ(o.GetComponents<Recorder>().size(), 2u);
    EXPECT_EQ(o.GetComponent<RectTransform>(), &o.GetTransform());
    auto& child = scene.CreateObject("c", &o);
    // The child has no Derived of its own yet, so the search must climb to o. The next check shows
    // that a search through children starts at the object itself.
    EXPECT_EQ(child.GetComponentInParent<Derived>(), &d);
    EXPECT_EQ(o.GetComponentInChildren<Derived>(), &d);
    auto& sub = child.AddComponent<Derived>();
    child.SetActive(false);
    // The inactive child is left out unless true is passed, so the count is 1 here; with true, the
    // child's component follows the parent's own.
    EXPECT_EQ(o.GetComponentsInChildren<Derived>().size(), 1u);
    EXPECT_EQ(o.GetComponentsInChildren<Derived>(true).back(), &sub);
    EXPECT_EQ(scene.FindObjectOfType<Derived>(), &d);
    EXPECT_EQ(scene.FindObjectsOfType<Derived>().size(), 1u);
    EXPECT_EQ(scene.FindObjectsOfType<Derived>(true).size(), 2u);
}

TEST_F(SceneObjectTest, SiblingOrderPathsAndReparenting) {
    auto& root = scene.CreateObject("Root");
    auto& a = scene.CreateObject("a", &root);
    auto& b = scene.CreateObject("b", &root);
    auto& c = scene.CreateObject("c", &root);
    scene.CreateObject("leaf", &b);
    a.SetAsLastSibling();
    // From a, b, c, moving a last gives b, c, a; moving c first then gives c, b, a.
    EXPECT_EQ(root.GetChild(0), &b);
    EXPECT_EQ(root.GetChild(2), &a);
    c.SetAsFirstSibling();
    EXPECT_EQ(c.GetSiblingIndex(), 0);
    EXPECT_EQ(scene.Find("Root/b/leaf"), root.Find("b/leaf"));
    EXPECT_NE(root.Find("b/leaf"), nullptr);
    EXPECT_EQ(root.Find("b/missing"), nullptr);
    EXPECT_EQ(root.Find("b/leaf")->GetPath(), "Root/b/leaf");

    // A move below one's own descendant would close a loop in the hierarchy, so it is refused with
    // an exception.
    EXPECT_THROW(root.SetParent(root.Find("b/leaf")), InvalidOperationException);
    b.SetParent(nullptr);
    EXPECT_EQ(b.GetParent(), nullptr);
    // Root and the detached b are the two roots now.
    EXPECT_EQ(scene.GetRootObjects().size(), 2u);
}

TEST_F(SceneObjectTest, ReparentingUnderInactiveParentDisables) {
    auto& off = scene.CreateObject("off");
    off.SetActive(false);
    auto& o = scene.CreateObject("o");
    o.AddComponent<Recorder>("r");
    Take();
    o.SetParent(&off);
    EXPECT_EQ(Take(), (Log{"r.OnDisable"}));
    o.SetParent(nullptr);
    EXPECT_EQ(Take(), (Log{"r.OnEnable"}));
}

TEST_F(SceneObjectTest, WorldPositionStaysWhenAsked) {
    auto& p = scene.CreateObject("p");
    p.GetTransform().SetAnchoredPosition({100, 50});
    p.GetTransform().SetLocalScale({2, 2, 1});
    auto& o = scene.CreateObject("o");
    o.GetTransform().SetAnchoredPosition({10, 10});
    // With true the world placement is kept: under a parent scaled by 2 the local scale has to
    // become 0.5, as 2 * 0.5 = 1. Keeping the local scale of 1 instead would give a lossy scale of
    // 2.
    o.SetParent(&p, true);
    EXPECT_NEAR(o.GetTransform().GetPosition().x, 10, 1e-4);
    EXPECT_NEAR(o.GetTransform().GetPosition().y, 10, 1e-4);
    EXPECT_NEAR(o.GetTransform().GetLossyScale().x, 1, 1e-4);
}

// The kept active-in-hierarchy state against the walk to the root, through random activations, moves and
// creations.
TEST_F(SceneObjectTest, ActiveInHierarchyFollowsEveryActivationAndMove) {
    std::vector<SceneObject*> objects;
    // The fixed seed repeats the same sequence on each run, so the step number in a failure
    // message leads back to the same operation.
    std::mt19937 rng(3);
    auto pick = [&] { return objects[rng() % objects.size()]; };
    // The reference answer: an object is active in the hierarchy when it and all its ancestors
    // have their own flag set.
    auto walked = [](const SceneObject& o) {
        for (const SceneObject* p = &o; p; p = p->GetParent())
            if (!p->IsActiveSelf()) return false;
        return true;
    };
    for (int i = 0; i < 6; ++i) objects.push_back(&scene.CreateObject("r" + std::to_string(i)));
    for (int step = 0; step < 2000; ++step) {
        SceneObject* o = pick();
        switch (rng() % 3) {
            case 0:
                objects.push_back(&scene.CreateObject("c" + std::to_string(step), o));
                break;
            case 1:
                o->SetActive(!o->IsActiveSelf());
                break;
            case 2: {
                SceneObject* target = rng() % 5 == 0 ? nullptr : pick();
                // Skips a move onto itself or below itself, since SetParent throws when the target
                // is a descendant. A null target makes the object a root.
                if (target != o && !(target && target->IsChildOf(*o))) o->SetParent(target);
                break;
            }
        }
        // Checks all objects after each step, not just the one touched, because one activation or
        // move changes the state of a whole subtree.
        for (auto* x : objects) ASSERT_EQ(x->IsActiveInHierarchy(), walked(*x)) << x->GetPath() << " step " << step;
    }
}

// An object whose Update frees others at once (DestroyImmediate): the rest of the pass skips the freed
// components and calls every other one once.
TEST_F(SceneObjectTest, DestroyImmediateDuringUpdateSkipsTheFreedOnly) {
    auto& a = scene.CreateObject("a");
    auto& b = scene.CreateObject("b");
    auto& c = scene.CreateObject("c");
    auto& ra = a.AddComponent<Recorder>("a");
    b.AddComponent<Recorder>("b");
    c.AddComponent<Recorder>("c");
    // Gets the Start calls out of the way, so the next pass logs updates only.
    scene.Update();
    Take();
    ra.onUpdate = [&] { scene.DestroyImmediate(b); };
    scene.Update();
    // b's teardown entries stand between the two updates because DestroyImmediate runs inside a's
    // hook rather than waiting for DestroyPending.
    EXPECT_EQ(Take(), (Log{"a.Update", "b.OnDisable", "b.OnDestroy", "c.Update"}));
    // The reference b dangles after the pass above, so the hook must be emptied before Update runs
    // again.
    ra.onUpdate = nullptr;
    scene.Update();
    EXPECT_EQ(Take(), (Log{"a.Update", "c.Update"}));
}

}  // namespace
}  // namespace tessaline::engine::scene
