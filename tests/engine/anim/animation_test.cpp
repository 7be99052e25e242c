/*
 * Checks how clips are read from JSON and how they drive bound values over time. A clip's tracks
 * write through named bindings, which are plain variables in the fixture and a scene object's
 * transform and canvas group in the later tests. Time moves only when a test updates the tween
 * manager by hand, so each expected value follows from the number of steps taken. The component
 * tests at the end go through the same playback, with clips read from template fields.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animation.hpp"
#include "engine/anim/scene_bindings.hpp"
#include "engine/scene/scene.hpp"

namespace an = tessaline::engine::anim;
namespace tw = tessaline::engine::tween;
namespace tasks = tessaline::engine::tasks;

namespace {

struct Pos {
    float x = 0, y = 0;
};

// Show mixes a track with a start value, a delayed one without, and one whose property has no
// binding, which must not stop the rest. Hide gives no length and an unknown ease. The third clip
// has no name, and neither track of Odd is usable.
const char* kClips = R"({"clips": [
  {"name": "Show", "length": 0.75,
   "tracks": [{"property": "alpha", "from": 0, "to": 1, "duration": 0.5, "ease": "Linear"},
              {"property": "position", "to": [10, 20], "duration": 0.25, "delay": 0.25, "ease": "Linear"},
              {"property": "unbound", "to": 1, "duration": 0.5}],
   "events": [{"name": "Shown"}, {"name": "Half", "time": 0.25}]},
  {"name": "Hide", "tracks": [{"property": "alpha", "to": 0, "duration": 0.25, "ease": "NoSuchEase"}]},
  {"tracks": []},
  {"name": "Odd", "tracks": [{"property": "alpha"}, {"property": "position", "from": 1, "to": [1, 2]}]}
]})";

class AnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (auto& clip : an::AnimationClip::ListFromJson(nlohmann::json::parse(kClips))) animation.AddClip(clip);
        // The getter supplies the start value for a track without "from"; the setter receives each
        // step.
        animation.Bindings().BindFloat(
            "alpha", [this] { return alpha; }, [this](float a) { alpha = a; });
        animation.Bindings().BindStruct<Pos>(
            "position", [this] { return pos; }, [this](Pos p) { pos = p; });
        subs.push_back(animation.SubscribeEvent(
            [this](const std::string& c, const std::string& e) { log.push_back(c + ":" + e); }));
        subs.push_back(animation.SubscribeClipEnd([this](const std::string& c) { log.push_back(c + ":end"); }));
    }
    void Frames(int n) {
        // A step of 0.125 is exact in binary, so two, four and six steps land on 0.25, 0.5 and
        // 0.75 s without rounding drift.
        for (int i = 0; i < n; ++i) manager.Update(0.125f, 0.125f);
    }

    // Declared before the animation, which is built on it, and so destroyed after it.
    tw::TweenManager manager;
    an::Animation animation{manager};
    float alpha = 0.5f;
    Pos pos{2, 4};
    std::vector<std::string> log;
    std::vector<tessaline::engine::signals::Subscription> subs;
};

TEST(AnimationClipJson, DefaultsAndSkippedParts) {
    const auto clips = an::AnimationClip::ListFromJson(nlohmann::json::parse(kClips));
    ASSERT_EQ(clips.size(), 3u);  // the nameless clip is skipped
    EXPECT_FLOAT_EQ(clips[0].length, 0.75f);
    ASSERT_EQ(clips[0].events.size(), 2u);
    EXPECT_FLOAT_EQ(clips[0].events[0].time, 0.75f);  // end of the clip by default
    EXPECT_FLOAT_EQ(clips[1].length, 0.25f);          // end of the last track by default
    // The ease name in Hide is unknown, so it falls back to Linear instead of rejecting the track.
    EXPECT_EQ(clips[1].tracks[0].ease, tw::Ease::Linear);
    EXPECT_TRUE(clips[2].tracks.empty());  // no target; "from" of the wrong arity
}

TEST_F(AnimationTest, ClipDrivesBoundPropertiesAndEndsWithItsEvents) {
    ASSERT_TRUE(animation.Play("Show"));
    EXPECT_TRUE(animation.IsPlaying("Show"));
    Frames(2);  // 0.25 s
    EXPECT_FLOAT_EQ(alpha, 0.5f);
    EXPECT_FLOAT_EQ(pos.x, 2);  // the position track starts here, from the current value
    // At 0.375 s the delayed track is halfway through its 0.25 s: x goes from 2 to 10 and reads 6,
    // y from 4 to 20 and reads 12.
    Frames(1);
    EXPECT_FLOAT_EQ(pos.x, 6);
    EXPECT_FLOAT_EQ(pos.y, 12);
    Frames(1);
    EXPECT_FLOAT_EQ(alpha, 1.0f);
    EXPECT_FLOAT_EQ(pos.x, 10);
    EXPECT_EQ(log, std::vector<std::string>{"Show:Half"});
    // At 0.625 s the tracks are all done, but the clip's own length of 0.75 keeps it playing.
    Frames(1);
    EXPECT_TRUE(animation.IsPlaying());
    Frames(1);  // 0.75 s: the clip's length
    // An event placed at the very end is reported before the end notice.
    EXPECT_EQ(log, (std::vector<std::string>{"Show:Half", "Show:Shown", "Show:end"}));
    EXPECT_FALSE(animation.IsPlaying());
}

// The name is taken by value so that the coroutine keeps its own copy while suspended. The counter
// is only pointed to and must outlive the task.
tasks::Task<void> PlayAndMark(an::Animation& a, std::string clip, int* done) {
    co_await a.PlayAsync(std::move(clip));
    ++*done;
}

TEST_F(AnimationTest, AwaitingAClipEndsAtItsEndOrWhenReplaced) {
    int done = 0;
    auto t = PlayAndMark(animation, "Hide", &done);
    Frames(1);
    EXPECT_EQ(done, 0);
    Frames(1);
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(alpha, 0.0f);

    // Show is cut off before any frame runs, and its waiter resumes within the Play call, so the
    // count is already 2 on the next line. Replacement completes the wait normally: a thrown error
    // would skip the increment.
    auto replaced = PlayAndMark(animation, "Show", &done);
    animation.Play("Hide");  // replaces Show: no end notice for it
    EXPECT_EQ(done, 2);
    Frames(2);
    EXPECT_EQ(log.back(), "Hide:end");
    EXPECT_EQ(std::count(log.begin(), log.end(), "Show:end"), 0);

    // An unknown name is reported in two ways: Play returns false, while PlayAsync returns a task
    // that has already failed.
    EXPECT_FALSE(animation.Play("Nope"));
    EXPECT_TRUE(animation.PlayAsync("Nope").IsFaulted());
}

TEST(AnimationSceneBindings, AnchoredPositionScaleAndAlpha) {
    tessaline::engine::scene::Scene scene;
    auto& object = scene.CreateObject("Popup");
    auto& group = object.AddComponent<tessaline::engine::ui::CanvasGroup>();
    tw::TweenManager manager;
    an::Animation animation(manager);
    an::BindRectTransform(animation.Bindings(), object.GetTransform());
    an::BindCanvasGroup(animation.Bindings(), group);
    animation.AddClip(*an::AnimationClip::FromJson(nlohmann::json::parse(R"({"name": "Pop", "tracks": [
        {"property": "alpha", "from": 0, "to": 1, "duration": 0.25},
        {"property": "localScale", "from": [0.5, 0.5, 1], "to": [1, 1, 1], "duration": 0.25},
        {"property": "anchoredPosition", "to": [0, 100], "duration": 0.25}]})")));
    animation.Play("Pop");
    // Half of each 0.25 s track: the scale goes from 0.5 to 1 and reads 0.75, and the position
    // starts from its current 0 and reads 50.
    manager.Update(0.125f, 0.125f);
    EXPECT_FLOAT_EQ(group.alpha, 0.5f);
    EXPECT_FLOAT_EQ(object.GetTransform().GetLocalScale().x, 0.75f);
    EXPECT_FLOAT_EQ(object.GetTransform().GetAnchoredPosition().y, 50.0f);
    manager.Update(0.125f, 0.125f);
    EXPECT_FLOAT_EQ(group.alpha, 1.0f);
}

}  // namespace

#include "engine/anim/animation_component.hpp"
#include "engine/scene/component_registry.hpp"
#include "engine/scene/template_context.hpp"

namespace {

TEST(AnimationComponentTest, TemplateClipsPlayOverTheObjectsRectAndGroup) {
    tw::TweenManager manager;
    // The component is never handed a manager, so this one is made current before the component
    // exists. It is a local, hence the reset to null at the end.
    tw::TweenManager::SetCurrent(&manager);
    {
        // The inner scope destroys the scene, and the component with it, while the manager is
        // still alive to be asked for its active count.
        tessaline::engine::scene::Scene scene;
        auto& object = scene.CreateObject("Popup");
        auto& group = object.AddComponent<tessaline::engine::ui::CanvasGroup>();
        auto& anim = object.AddComponent<an::AnimationComponent>();
        tessaline::engine::scene::TemplateContext ctx(object);
        anim.Deserialize(nlohmann::json::parse(R"({"playAutomatically": "Close", "clips": [
            {"name": "Close", "length": 0.5, "tracks": [
              {"property": "alpha", "from": 1, "to": 0, "duration": 0.25},
              {"property": "localScale", "to": [0, 0, 1], "duration": 0.25}]}]})"),
                         ctx);
        // The length is known right after reading the fields, before the component has started.
        EXPECT_FLOAT_EQ(anim.ClipLength("Close"), 0.5f);
        scene.Update();  // Start: plays "Close"
        EXPECT_TRUE(anim.IsPlaying());
        // The scene update only starts the clip; its values move with the manager. The scale has
        // no "from", so it runs from the current 1 to 0 and reads 0.5.
        manager.Update(0.125f, 0.125f);
        EXPECT_FLOAT_EQ(group.alpha, 0.5f);
        EXPECT_FLOAT_EQ(object.GetTransform().GetLocalScale().x, 0.5f);

        tessaline::engine::scene::ComponentRegistry registry;
        an::RegisterAnimationComponents(registry);
        EXPECT_TRUE(registry.Contains("Animation"));
    }
    EXPECT_EQ(manager.ActiveCount(), 0u);  // the clip died with its component
    tw::TweenManager::SetCurrent(nullptr);
}

// Copies of one template share a parse; lists made one after another (likely at a freed one's place) each
// give their own clips.
TEST(AnimationComponentTest, EachAuthoredListGivesItsOwnClips) {
    tessaline::engine::scene::Scene scene;
    struct Case {
        const char* name;
        float length;
    };
    // Neighbouring cases differ in length alone, then in name alone, then in both, so clips left
    // over from the previous list would show up in one of the checks.
    const Case cases[] = {{"Open", 0.5f}, {"Open", 0.75f}, {"Shut", 0.75f}, {"Open", 0.5f}};
    const char* previous = nullptr;
    for (const auto& c : cases) {
        // The fields live for one pass of the loop and are shared by both copies made in it.
        // Doubled braces are literal braces to the formatter.
        auto fields =
            nlohmann::json::parse(fmt::format(R"({{"clips": [{{"name": "{}", "length": {}}}]}})", c.name, c.length));
        for (int copy = 0; copy < 2; ++copy) {
            auto& object = scene.CreateObject("Copy");
            auto& anim = object.AddComponent<an::AnimationComponent>();
            anim.Deserialize(fields, tessaline::engine::scene::TemplateContext(object));
            EXPECT_FLOAT_EQ(anim.ClipLength(c.name), c.length) << c.name << " " << c.length;
            // A clip the component doesn't have reads as length 0. The check is skipped when the
            // name repeats, as in the second case, where "Open" is rightly present.
            if (previous && std::string(previous) != c.name) EXPECT_EQ(anim.ClipLength(previous), 0.f);
        }
        previous = c.name;
    }
}

}  // namespace
