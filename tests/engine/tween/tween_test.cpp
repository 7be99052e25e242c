/*
 * Feeds a TweenManager hand-chosen frame times and checks, frame by frame, what its tweens and
 * sequences write and which callbacks fire. A test builds a tween from a getter and a setter over
 * a local variable, sets its options, steps the fixture's manager and compares the local with a
 * value worked out by hand. Sequence tests hand such tweens to a sequence, which then moves them.
 * The manager belongs to the fixture and outlives the locals its tweens refer to, so no frame may
 * run after a test body has returned.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/tween/tween_manager.hpp"

namespace tw = tessaline::engine::tween;

namespace {

// Vec2, Vec3 and Rgba declare no arithmetic of their own, so a tween over them has to blend them
// member by member.
struct Vec2 {
    float x = 0, y = 0;
};
struct Vec3 {
    float x = 0, y = 0, z = 0;
};
struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

// Steps of 1/8 s are exact in binary, so positions land exactly on the frame boundaries.
constexpr float kStep = 0.125f;

class TweenTest : public ::testing::Test {
protected:
    // Passes one step as both the scaled and the unscaled time, so tweens of either update type
    // advance alike. Tests that need the two to differ call Update directly.
    void Frames(int n, float dt = kStep) {
        for (int i = 0; i < n; ++i) manager.Update(dt, dt);
    }
    // Getter and setter hold a reference to value, which must therefore live as long as the tween
    // does. Linear ease makes the written value equal to the elapsed share of the way, so expected
    // numbers can be worked out by hand.
    tw::TweenerPtr<float> Linear(float& value, float to, float duration) {
        auto t = manager.To([&value] { return value; }, [&value](float v) { value = v; }, to, duration);
        t->SetEase(tw::Ease::Linear);
        return t;
    }
    // GoogleTest builds a new fixture for each test, so no tween carries over from one test to the
    // next.
    tw::TweenManager manager;
};

TEST(Ease, KnownPointsAndNames) {
    struct Case {
        tw::Ease ease;
        float t;
        float expected;
    };
    // The in-out curves are also sampled away from the middle, because there they give 0.5
    // whatever the shape of their halves. InOutQuad at 0.25 is 2 * 0.25 * 0.25 = 0.125, and
    // InOutCubic at 0.75 is 1 - 0.5 * 0.5 * 0.5 / 2 = 0.9375. The Back curves leave the range 0 to
    // 1 on purpose.
    const Case cases[] = {
        {tw::Ease::Linear, 0.5f, 0.5f},         {tw::Ease::InQuad, 0.5f, 0.25f},
        {tw::Ease::OutQuad, 0.5f, 0.75f},       {tw::Ease::InOutQuad, 0.25f, 0.125f},
        {tw::Ease::InCubic, 0.5f, 0.125f},      {tw::Ease::OutCubic, 0.5f, 0.875f},
        {tw::Ease::InOutCubic, 0.75f, 0.9375f}, {tw::Ease::InSine, 0.5f, 0.29289322f},
        {tw::Ease::OutSine, 0.5f, 0.70710678f}, {tw::Ease::InOutSine, 0.5f, 0.5f},
        {tw::Ease::OutBack, 0.5f, 1.0876975f},  {tw::Ease::InBack, 0.5f, -0.0876975f},
        {tw::Ease::OutBounce, 0.5f, 0.765625f}, {tw::Ease::InOutElastic, 0.5f, 0.5f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(tw::Evaluate(c.ease, c.t), c.expected, 1e-5) << tw::EaseName(c.ease);
        // The ends get a much tighter check than the middle: a curve that missed 0 or 1 would
        // start or finish a tween beside its target.
        EXPECT_FLOAT_EQ(tw::Evaluate(c.ease, 0.0f), 0.0f) << tw::EaseName(c.ease);
        EXPECT_FLOAT_EQ(tw::Evaluate(c.ease, 1.0f), 1.0f) << tw::EaseName(c.ease);
        // A failed parse gives an empty optional, which equals no ease, so this also fails for a
        // name that cannot be read back.
        EXPECT_EQ(tw::ParseEase(tw::EaseName(c.ease)), c.ease);
    }
    EXPECT_GT(tw::Evaluate(tw::Ease::OutElastic, 0.1f), 1.0f);  // overshoots
    EXPECT_FALSE(tw::ParseEase("outquad").has_value());
    EXPECT_EQ(tw::kDefaultEase, tw::Ease::OutQuad);
}

TEST_F(TweenTest, FloatTweenHitsExactFramesCompletesOnceAndIsDropped) {
    float value = 0.0f;
    int completes = 0, updates = 0, kills = 0;
    auto t = Linear(value, 1.0f, 0.5f);
    t->OnComplete([&] { ++completes; }).OnUpdate([&] { ++updates; }).OnKill([&] { ++kills; });
    EXPECT_EQ(manager.ActiveCount(), 1u);
    // 0.5 s is four steps, a quarter of the way each. The fifth entry checks that a finished tween
    // leaves the value alone.
    const float expected[] = {0.25f, 0.5f, 0.75f, 1.0f, 1.0f};
    for (float e : expected) {
        Frames(1);
        EXPECT_FLOAT_EQ(value, e);
    }
    EXPECT_EQ(completes, 1);
    // Four, not five: the update callback runs in the completing frame but not in the frame after
    // it.
    EXPECT_EQ(updates, 4);
    EXPECT_EQ(kills, 1);
    // The handle stays usable after the manager has dropped the tween, so a caller may still ask
    // for its state.
    EXPECT_FALSE(t->IsActive());
    EXPECT_EQ(manager.ActiveCount(), 0u);
}

TEST_F(TweenTest, DefaultEaseIsOutQuadAndSixtyHertzFramesEndOnTime) {
    float value = 0.0f;
    auto t = manager.To([&] { return value; }, [&](float v) { value = v; }, 10.0f, 0.5f);
    EXPECT_EQ(t->GetEase(), tw::Ease::OutQuad);
    bool done = false;
    t->OnComplete([&] { done = true; });
    // Fifteen frames are 0.25 s, half the duration, where OutQuad has covered 0.75 of the way: 7.5
    // of 10.
    for (int i = 0; i < 15; ++i) manager.Update(1.0f / 60.0f, 1.0f / 60.0f);
    EXPECT_NEAR(value, 7.5f, 1e-3);
    // 1/60 has no exact float value, so the summed time need not be exactly 0.5. The tween must
    // end on frame 30, neither one frame early nor one late.
    for (int i = 0; i < 14; ++i) manager.Update(1.0f / 60.0f, 1.0f / 60.0f);
    EXPECT_FALSE(done);
    manager.Update(1.0f / 60.0f, 1.0f / 60.0f);  // frame 30 = 0.5 s
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(value, 10.0f);
}

TEST_F(TweenTest, StartValueIsReadWhenTheDelayEnds) {
    float value = 0.0f;
    int starts = 0;
    auto t = Linear(value, 1.0f, 0.25f);
    // The delay takes two steps. OnStart belongs to the end of the delay, not to creation, and
    // fires once.
    t->SetDelay(0.25f).OnStart([&] { ++starts; });
    value = 0.5f;  // changed after creation: the tween starts from here
    Frames(1);
    EXPECT_EQ(starts, 0);
    EXPECT_FLOAT_EQ(value, 0.5f);
    Frames(1);  // delay over, position 0
    EXPECT_EQ(starts, 1);
    EXPECT_FLOAT_EQ(t->StartValue(), 0.5f);
    // Half of the way from 0.5 to 1 is 0.75. A start value read at creation would give 0.5 here.
    Frames(1);
    EXPECT_FLOAT_EQ(value, 0.75f);
    Frames(1);
    EXPECT_FLOAT_EQ(value, 1.0f);
    EXPECT_EQ(starts, 1);
}

TEST_F(TweenTest, VectorAndColourTweensInterpolateEveryMember) {
    Vec2 v2;
    Vec3 v3{1, 1, 1};
    Rgba c{1, 1, 1, 0};
    // FromTo is given both ends and so takes no getter, while To reads its start through one.
    manager.FromTo([&](const Vec2& v) { v2 = v; }, Vec2{0, 0}, Vec2{10, -10}, 0.5f)->SetEase(tw::Ease::Linear);
    manager.To([&] { return v3; }, [&](const Vec3& v) { v3 = v; }, Vec3{3, 5, -1}, 0.5f)->SetEase(tw::Ease::Linear);
    manager.To([&] { return c; }, [&](const Rgba& v) { c = v; }, Rgba{0, 0.5f, 1, 1}, 0.5f)->SetEase(tw::Ease::Linear);
    // Two steps are half of 0.5 s, so each member stands midway between its ends: v3.z goes from 1
    // to -1 and shows 0, c.b goes from 1 to 1 and stays. The differing targets would reveal
    // swapped members.
    Frames(2);
    EXPECT_FLOAT_EQ(v2.x, 5);
    EXPECT_FLOAT_EQ(v2.y, -5);
    EXPECT_FLOAT_EQ(v3.x, 2);
    EXPECT_FLOAT_EQ(v3.y, 3);
    EXPECT_FLOAT_EQ(v3.z, 0);
    EXPECT_FLOAT_EQ(c.r, 0.5f);
    EXPECT_FLOAT_EQ(c.g, 0.75f);
    EXPECT_FLOAT_EQ(c.b, 1);
    EXPECT_FLOAT_EQ(c.a, 0.5f);
}

TEST_F(TweenTest, LoopsRestartAndYoyoFrameByFrame) {
    struct Case {
        tw::LoopType type;
        std::vector<float> values;
    };
    // Frame 4 falls exactly on the loop boundary. Restart already shows the start of the second
    // loop there, 0 rather than 1, and shows 1 only at the very end because no loop follows. For
    // Yoyo the end of one loop is the start of the next, so it shows 1 and later finishes back at
    // 0.
    const Case cases[] = {
        {tw::LoopType::Restart, {0.25f, 0.5f, 0.75f, 0.0f, 0.25f, 0.5f, 0.75f, 1.0f}},
        {tw::LoopType::Yoyo, {0.25f, 0.5f, 0.75f, 1.0f, 0.75f, 0.5f, 0.25f, 0.0f}},
    };
    for (const auto& c : cases) {
        // The tween refers to a variable that lasts one pass of this loop, so it has to be
        // finished before the pass ends.
        float value = 0.0f;
        int steps = 0, completes = 0;
        auto t = Linear(value, 1.0f, 0.5f);
        t->SetLoops(2, c.type).OnStepComplete([&] { ++steps; }).OnComplete([&] { ++completes; });
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            Frames(1);
            EXPECT_FLOAT_EQ(value, c.values[i]) << "frame " << i + 1;
        }
        // The last loop counts as a step too, so two loops give two step callbacks beside the
        // single completion.
        EXPECT_EQ(steps, 2);
        EXPECT_EQ(completes, 1);
        EXPECT_EQ(t->CompletedLoops(), 2);
        EXPECT_FALSE(t->IsActive());
    }
}

TEST_F(TweenTest, InfiniteLoopsRunUntilCompleteIsCalled) {
    float value = 0.0f;
    int completes = 0;
    auto t = Linear(value, 1.0f, 0.25f);
    t->SetLoops(-1, tw::LoopType::Yoyo).OnComplete([&] { ++completes; });
    // Twenty whole loops are an even number, so the half loop after them runs forward and Complete
    // has to end at 1, not at 0.
    Frames(41);  // 20.5 loops
    EXPECT_EQ(completes, 0);
    EXPECT_TRUE(t->IsActive());
    EXPECT_FLOAT_EQ(value, 0.5f);
    t->Complete();  // end of the current (forward) loop
    EXPECT_EQ(completes, 1);
    EXPECT_FLOAT_EQ(value, 1.0f);
    EXPECT_FALSE(t->IsActive());
}

TEST_F(TweenTest, CompletingAnInfiniteRestartLoopShowsTheLoopEnd) {
    float value = 0.0f;
    auto t = Linear(value, 1.0f, 0.25f);
    t->SetLoops(-1);
    Frames(4);  // exactly two loops: at the start of the third
    // The boundary leaves the value at a loop start, 0, so completing must move it to the end
    // instead of keeping the current position.
    t->Complete();
    EXPECT_FLOAT_EQ(value, 1.0f);
    EXPECT_TRUE(t->IsComplete());
}

TEST_F(TweenTest, PausePlayRestartAndAutoKillOff) {
    float value = 0.0f;
    int completes = 0, plays = 0;
    auto t = Linear(value, 1.0f, 0.5f);
    t->SetAutoKill(false).OnComplete([&] { ++completes; }).OnPlay([&] { ++plays; });
    Frames(1);
    // The first frame of a new tween counts as a play although nobody called Play. Resuming after
    // a pause counts again.
    EXPECT_EQ(plays, 1);
    t->Pause();
    Frames(3);
    EXPECT_FLOAT_EQ(value, 0.25f);
    t->Play();
    EXPECT_EQ(plays, 2);
    Frames(3);
    EXPECT_FLOAT_EQ(value, 1.0f);
    EXPECT_EQ(completes, 1);
    // Frames past the end must not complete the tween a second time; the count of 2 after the
    // restart below relies on that.
    Frames(2);
    EXPECT_TRUE(t->IsActive());  // kept: auto kill off
    EXPECT_EQ(manager.ActiveCount(), 1u);
    // Restart writes the start value at once, without waiting for the next frame.
    t->Restart();
    EXPECT_FLOAT_EQ(value, 0.0f);
    Frames(4);
    EXPECT_FLOAT_EQ(value, 1.0f);
    EXPECT_EQ(completes, 2);
    t->Kill();
    Frames(1);
    EXPECT_EQ(manager.ActiveCount(), 0u);
}

TEST_F(TweenTest, CompleteAndKillWithAndWithoutCompletion) {
    float a = 0.0f, b = 0.0f;
    int aCompletes = 0, bCompletes = 0;
    auto ta = Linear(a, 1.0f, 1.0f);
    auto tb = Linear(b, 1.0f, 1.0f);
    ta->OnComplete([&] { ++aCompletes; });
    tb->OnComplete([&] { ++bCompletes; });
    Frames(1);
    // A plain Kill leaves the value where it is, 0.125 after one step of a 1 s tween, and skips
    // OnComplete. Kill(true) first goes to the end value and runs OnComplete.
    ta->Kill();
    tb->Kill(true);
    EXPECT_FLOAT_EQ(a, 0.125f);
    EXPECT_FLOAT_EQ(b, 1.0f);
    EXPECT_EQ(aCompletes, 0);
    EXPECT_EQ(bCompletes, 1);
    ta->Play();
    ta->Restart();
    Frames(2);
    EXPECT_FLOAT_EQ(a, 0.125f);  // controls on a killed tween do nothing
}

TEST_F(TweenTest, TimeScaleAndUnscaledTime) {
    float scaled = 0.0f, fast = 0.0f, unscaled = 0.0f;
    // The returned pointers are dropped at once: the manager alone keeps these tweens alive.
    Linear(scaled, 1.0f, 1.0f);
    Linear(fast, 1.0f, 1.0f)->SetTimeScale(2.0f);
    // An unscaled tween advances by the second argument of Update, the others by the first,
    // multiplied by their own time scale.
    Linear(unscaled, 1.0f, 1.0f)->SetUpdate(tw::UpdateType::Unscaled);
    manager.Update(0.25f, 0.25f);
    EXPECT_FLOAT_EQ(scaled, 0.25f);
    EXPECT_FLOAT_EQ(fast, 0.5f);
    EXPECT_FLOAT_EQ(unscaled, 0.25f);
    manager.Update(0.0f, 0.25f);  // game paused (time scale 0)
    EXPECT_FLOAT_EQ(scaled, 0.25f);
    EXPECT_FLOAT_EQ(fast, 0.5f);
    EXPECT_FLOAT_EQ(unscaled, 0.5f);
}

TEST_F(TweenTest, LinkedTweenDiesWithItsOwnerWithoutCompleting) {
    float a = 0.0f, b = 0.0f;
    int completes = 0, kills = 0;
    // Two kinds of owner are covered: an object held by a shared pointer and watched through a
    // weak one, and a token that ends the link when it is destroyed.
    auto owner = std::make_shared<int>(1);
    auto token = std::make_unique<tw::LifetimeToken>();
    Linear(a, 1.0f, 1.0f)->SetLink(std::weak_ptr<int>(owner)).OnComplete([&] { ++completes; }).OnKill([&] { ++kills; });
    Linear(b, 1.0f, 1.0f)->SetLink(*token).OnComplete([&] { ++completes; }).OnKill([&] { ++kills; });
    Frames(1);
    // The link has to be checked before the tween moves. Both values stay at 0.125, so no setter
    // ran after its owner had gone, which matters where a setter writes into that owner.
    owner.reset();
    token.reset();
    Frames(1);
    EXPECT_FLOAT_EQ(a, 0.125f);
    EXPECT_FLOAT_EQ(b, 0.125f);
    EXPECT_EQ(kills, 2);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(manager.ActiveCount(), 0u);
}

TEST_F(TweenTest, ThrowingCallbackKillsOnlyItsTween) {
    float a = 0.0f, b = 0.0f;
    auto bad = Linear(a, 1.0f, 0.5f);
    // Throws in the first frame. The manager has to contain the exception, otherwise it would
    // leave Frames, end this test and cost the other tween its steps.
    bad->OnUpdate([] { throw std::runtime_error("boom"); });
    Linear(b, 1.0f, 0.5f);
    Frames(2);
    EXPECT_FALSE(bad->IsActive());
    EXPECT_FLOAT_EQ(b, 0.5f);
}

TEST_F(TweenTest, CompletionListenersRunOnceOnCompleteOrKill) {
    float a = 0.0f, b = 0.0f;
    int doneA = 0, doneB = 0;
    auto ta = Linear(a, 1.0f, 0.25f);
    auto tb = Linear(b, 1.0f, 0.25f);
    // Listeners are kept apart from the single OnComplete slot and also run when the tween is
    // killed without completing, so code waiting for the end is released either way.
    ta->AddCompletionListener([&] { ++doneA; });
    ta->OnComplete([] {});  // replacing OnComplete keeps the listener
    tb->AddCompletionListener([&] { ++doneB; });
    tb->Kill();
    Frames(3);
    EXPECT_EQ(doneA, 1);
    EXPECT_EQ(doneB, 1);
    ta->AddCompletionListener([&] { ++doneA; });  // late: runs at once
    EXPECT_EQ(doneA, 2);
}

TEST_F(TweenTest, TweenCreatedInACallbackStartsNextFrame) {
    float a = 0.0f, b = 0.0f;
    // The new tween joins the manager while an update is still running. It must not take part in
    // that step, so b is still 0 after the first frame and reaches half of its 0.25 s after the
    // second.
    Linear(a, 1.0f, 0.125f)->OnComplete([&] { Linear(b, 1.0f, 0.25f); });
    Frames(1);
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_FLOAT_EQ(b, 0.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(b, 0.5f);
}

// --- sequences ---

TEST_F(TweenTest, SequencePlacesAppendJoinIntervalAndCallbacks) {
    float a = 0.0f, b = 0.0f, c = 0.0f;
    std::vector<std::string> log;
    auto seq = manager.CreateSequence();
    // Join starts b together with a, at 0, and b's longer run moves the end of the sequence to
    // 0.5. The interval then fills 0.5 to 0.75, the callback sits at 0.75 and c runs from 0.75 to
    // 1. InsertCallback takes an absolute time and leaves the end alone.
    seq->Append(Linear(a, 1.0f, 0.25f))
        .Join(Linear(b, 1.0f, 0.5f))
        .AppendInterval(0.25f)
        .AppendCallback([&] { log.push_back("cb@" + std::to_string(c)); })
        .Append(Linear(c, 1.0f, 0.25f))
        .InsertCallback(0.125f, [&] { log.push_back("early"); });
    seq->OnComplete([&] { log.push_back("done"); });
    EXPECT_FLOAT_EQ(seq->Duration(), 1.0f);
    EXPECT_EQ(manager.ActiveCount(), 1u);  // children belong to the sequence

    struct Frame {
        float a, b, c;
    };
    const Frame frames[] = {
        {0.5f, 0.25f, 0}, {1, 0.5f, 0}, {1, 0.75f, 0}, {1, 1, 0}, {1, 1, 0}, {1, 1, 0}, {1, 1, 0.5f}, {1, 1, 1},
    };
    for (std::size_t i = 0; i < std::size(frames); ++i) {
        Frames(1);
        EXPECT_FLOAT_EQ(a, frames[i].a) << "frame " << i + 1;
        EXPECT_FLOAT_EQ(b, frames[i].b) << "frame " << i + 1;
        EXPECT_FLOAT_EQ(c, frames[i].c) << "frame " << i + 1;
    }
    // The entries come in order of time, not in the order they were added. The text with c shows
    // that c had not moved when the callback at 0.75 ran.
    EXPECT_EQ(log, (std::vector<std::string>{"early", "cb@0.000000", "done"}));
    EXPECT_EQ(manager.ActiveCount(), 0u);
}

TEST_F(TweenTest, IntervalOnlySequenceActsAsATimer) {
    int fired = 0;
    auto seq = manager.CreateSequence();
    seq->AppendInterval(1.5f).OnComplete([&] { ++fired; });
    // 1.5 s are 90 frames, so 89 must not fire yet.
    for (int i = 0; i < 89; ++i) manager.Update(1.0f / 60.0f, 1.0f / 60.0f);
    EXPECT_EQ(fired, 0);
    manager.Update(1.0f / 60.0f, 1.0f / 60.0f);
    EXPECT_EQ(fired, 1);
}

TEST_F(TweenTest, PausedSequenceFilledLaterPlaysFromItsStart) {
    float a = 0.0f;
    auto seq = manager.CreateSequence();
    seq->Pause();
    // Time spent paused does not count, and a sequence that has not started still takes children.
    // One step after Play is therefore half of the 0.25 s tween.
    Frames(3);
    seq->Append(Linear(a, 1.0f, 0.25f));
    seq->Play();
    Frames(1);
    EXPECT_FLOAT_EQ(a, 0.5f);
}

TEST_F(TweenTest, SequenceRestartLoopsRewindChildrenAndRefireCallbacks) {
    float a = 0.0f;
    int callbacks = 0, childCompletes = 0;
    auto child = Linear(a, 1.0f, 0.25f);
    child->OnComplete([&] { ++childCompletes; });
    auto seq = manager.CreateSequence();
    seq->AppendCallback([&] { ++callbacks; }).Append(child).AppendInterval(0.25f).SetLoops(3);
    // One loop lasts 0.5 s, four frames. Frames 4 and 8 land on a boundary and show the child
    // rewound to 0, while frame 12 ends the last loop and keeps 1. The callback at time 0 fires in
    // each of the three loops.
    const float expected[] = {0.5f, 1, 1, 0, 0.5f, 1, 1, 0, 0.5f, 1, 1, 1};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        Frames(1);
        EXPECT_FLOAT_EQ(a, expected[i]) << "frame " << i + 1;
    }
    EXPECT_EQ(callbacks, 3);
    EXPECT_EQ(childCompletes, 3);
    EXPECT_FALSE(seq->IsActive());
}

TEST_F(TweenTest, SequenceYoyoPlaysChildrenBackwards) {
    float a = 0.0f, b = 0.0f;
    auto seq = manager.CreateSequence();
    seq->Append(Linear(a, 1.0f, 0.25f)).Append(Linear(b, 1.0f, 0.25f)).SetLoops(2, tw::LoopType::Yoyo);
    Frames(4);
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_FLOAT_EQ(b, 1.0f);
    // On the way back the child added last moves first: b returns to 0 during frames 5 and 6, then
    // a during 7 and 8.
    Frames(1);
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_FLOAT_EQ(b, 0.5f);
    Frames(2);
    EXPECT_FLOAT_EQ(a, 0.5f);
    EXPECT_FLOAT_EQ(b, 0.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(a, 0.0f);
    EXPECT_FALSE(seq->IsActive());
}

TEST_F(TweenTest, NestedTweenIgnoresItsOwnControlsAndDiesWithTheSequence) {
    float a = 0.0f;
    int childKills = 0;
    auto child = Linear(a, 1.0f, 1.0f);
    child->OnKill([&] { ++childKills; });
    auto seq = manager.CreateSequence();
    seq->Append(child);
    // Once appended, the child is driven by the sequence alone, so Pause and Kill on its own
    // handle change nothing and it reaches 0.25 after two steps.
    child->Pause();
    child->Kill();
    Frames(2);
    EXPECT_FLOAT_EQ(a, 0.25f);
    seq->Append(Linear(a, 0.0f, 1.0f));  // too late: the sequence has started
    EXPECT_EQ(seq->ChildCount(), 1u);
    seq->Kill();
    EXPECT_EQ(childKills, 1);
    EXPECT_FALSE(child->IsActive());
}

TEST_F(TweenTest, CompletingASequenceRunsEveryChildAndCallbackToTheEnd) {
    float a = 0.0f, b = 0.0f;
    int calls = 0;
    auto seq = manager.CreateSequence();
    seq->Append(Linear(a, 1.0f, 0.5f)).AppendCallback([&] { ++calls; }).Append(Linear(b, 2.0f, 0.5f));
    Frames(1);
    // The second tween has not begun yet. Completing must still carry it to its end and fire the
    // callback between the two exactly once.
    seq->Complete();
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_FLOAT_EQ(b, 2.0f);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(seq->IsActive());
}

// Three steps of 0.05 s sum to a hair less than 0.15 s (in float): the last one still lands on the end.
TEST_F(TweenTest, ACallbackAtTheEndFiresWhenFrameStepsFallJustShortOfIt) {
    float a = 0.0f;
    int calls = 0;
    bool completedAfterCallback = false;
    auto seq = manager.CreateSequence();
    seq->Append(Linear(a, 1.0f, 0.15f)).AppendCallback([&] { ++calls; });
    // Records the order as well: a callback placed at the very end has to run before the sequence
    // reports completion.
    seq->OnComplete([&] { completedAfterCallback = calls == 1; });
    Frames(3, 0.05f);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(completedAfterCallback);
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_FALSE(seq->IsActive());
}

}  // namespace

TEST_F(TweenTest, GroupsByIdArePausedPlayedAndKilledAlone) {
    float mine = 0, other = 0, prepared = 0;
    auto a = Linear(mine, 1.0f, 1.0f);
    // Only this tween gets an id, so the calls by id below must leave the other two alone.
    a->SetId("tutorial");
    auto b = Linear(other, 1.0f, 1.0f);
    auto c = Linear(prepared, 1.0f, 1.0f);
    c->Pause();  // authored paused: resuming everything must not start it
    Frames(2);
    manager.Pause("tutorial");
    Frames(2);
    EXPECT_FLOAT_EQ(mine, 0.25f);
    EXPECT_FLOAT_EQ(other, 0.5f);
    manager.Play("tutorial");
    Frames(2);
    EXPECT_FLOAT_EQ(mine, 0.5f);

    manager.PauseAll();
    Frames(2);
    EXPECT_FLOAT_EQ(other, 0.75f);
    // The manager has to tell a tween stopped by PauseAll from one paused through its own handle;
    // only the former starts again.
    manager.PlayAll();
    Frames(1);
    EXPECT_FLOAT_EQ(other, 0.875f);
    EXPECT_FLOAT_EQ(prepared, 0.0f);
    EXPECT_FALSE(c->IsPlaying());

    manager.Kill("", true);  // an empty id names no tween
    EXPECT_TRUE(b->IsActive());
    // The second argument completes before killing, which takes mine from 0.625 straight to 1.
    manager.Kill("tutorial", true);
    EXPECT_FALSE(a->IsActive());
    EXPECT_FLOAT_EQ(mine, 1.0f);
    EXPECT_TRUE(b->IsActive());
    // CompleteAll reaches paused tweens too: the prepared one never played, yet it ends at 1.
    manager.CompleteAll();
    EXPECT_FLOAT_EQ(other, 1.0f);
    EXPECT_FLOAT_EQ(prepared, 1.0f);
}
