/*
 * Runs the frame loop on a manual clock and checks the order of phases, the time values, task
 * resumption and application notices. Most tests go through EngineDriver, which owns a loop and a
 * scheduler and makes them current while it lives. Its clock starts at 60 frames per second, so
 * 100 ms are 6 frames and results are exact. Handlers, tasks and notices write into a shared log,
 * and the order of its entries is what gets compared.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/exceptions.hpp"
#include "engine/loop/sdl_event_source.hpp"
#include "engine/tasks/tasks.hpp"
#include "support/engine/engine_driver.hpp"

namespace tessaline::engine::loop {
namespace {

using tessaline::testing::EngineDriver;
namespace tasks = engine::tasks;

TEST(FrameLoop, PhasesRunInTheFixedOrder) {
    EngineDriver driver;
    auto& loop = driver.Loop();
    std::vector<std::string> log;
    std::vector<PhaseHandle> handles;
    // Added in reverse to show the order comes from the phase, not from registration.
    for (int p = kPhaseCount - 1; p >= 0; --p) {
        Phase phase = static_cast<Phase>(p);
        handles.push_back(loop.AddPhaseHandler(phase, [&log, phase] { log.push_back(PhaseName(phase)); }));
    }
    auto pause = loop.Notices().OnPause([&](bool) { log.push_back("pause notice"); });
    // The log is passed as a parameter and not captured: parameters are copied into the
    // coroutine's own state, while captures stay in the lambda object and would be lost if that
    // ended before the task.
    auto task = [](std::vector<std::string>* log) -> tasks::Task<void> {
        co_await tasks::NextFrame();
        log->push_back("task resumed");
    };
    auto t = task(&log);
    tasks::MainThread::Post([&] { log.push_back("post"); });
    loop.Notices().RaisePause(true);
    driver.RunFrames(1);
    // The loop's own work in a phase comes before the handlers added to it: the notice precedes
    // "PlatformEvents", and the resumed task and the post precede "Tasks".
    EXPECT_EQ(log, (std::vector<std::string>{"pause notice", "PlatformEvents", "Pointer", "task resumed", "post",
                                             "Tasks", "Update", "Tweens", "Layout", "Draw", "DeferredDestruction"}));
}

// Lower orders run first, equal ones by addition, and the default is 0, which gives -1, 0, 0, 5,
// 10. The exception from the first handler does not stop the others. The handler of order 5 is
// unsubscribed by b0 while the phase is running and must already be skipped in that same frame.
TEST(FrameLoop, HandlersByOrderThenAdditionRemovalAndErrors) {
    EngineDriver driver;
    auto& loop = driver.Loop();
    std::vector<std::string> log;
    // Declared ahead of the handler that captures it by reference, and assigned only after that
    // handler is added.
    PhaseHandle removedLater;
    auto a = loop.AddPhaseHandler(Phase::Update, 10, [&] { log.push_back("a10"); });
    auto b = loop.AddPhaseHandler(Phase::Update, [&] {
        log.push_back("b0");
        removedLater.Unsubscribe();
    });
    auto c = loop.AddPhaseHandler(Phase::Update, -1, [&] {
        log.push_back("c-1");
        throw FormatException("update failed");
    });
    removedLater = loop.AddPhaseHandler(Phase::Update, 5, [&] { log.push_back("removed"); });
    auto d = loop.AddPhaseHandler(Phase::Update, [&] { log.push_back("d0"); });
    driver.RunFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"c-1", "b0", "d0", "a10"}));
    log.clear();
    a.Unsubscribe();
    driver.RunFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"c-1", "b0", "d0"}));
    EXPECT_THROW(loop.AddPhaseHandler(Phase::Update, nullptr), ArgumentNullException);
}

TEST(FrameLoop, TimeFactsWithTheManualClock) {
    EngineDriver driver;
    const Time& time = driver.GetTime();
    EXPECT_EQ(time.frameCount(), 0);
    driver.RunFrames(60);
    EXPECT_EQ(time.frameCount(), 60);
    EXPECT_DOUBLE_EQ(time.unscaledTime(), 1.0);
    EXPECT_DOUBLE_EQ(time.time(), 1.0);
    EXPECT_NEAR(time.deltaTime(), 1.0 / 60, 1e-6);
    EXPECT_DOUBLE_EQ(time.realtimeSinceStartup(), 1.0);

    driver.Loop().GetTime().SetTimeScale(0.5f);
    // 60 frames at half scale add 1 s of unscaled but only 0.5 s of scaled time, so the totals
    // become 2.0 and 1.5.
    driver.RunFrames(60);
    EXPECT_DOUBLE_EQ(time.unscaledTime(), 2.0);
    EXPECT_NEAR(time.time(), 1.5, 1e-6);
    EXPECT_NEAR(time.deltaTime(), 0.5 / 60, 1e-6);
    EXPECT_NEAR(time.unscaledDeltaTime(), 1.0 / 60, 1e-6);
    EXPECT_THROW(driver.Loop().GetTime().SetTimeScale(-1.0f), ArgumentOutOfRangeException);

    driver.Clock().SetFramesPerSecond(30);
    driver.RunFrames(30);
    EXPECT_DOUBLE_EQ(time.unscaledTime(), 3.0);
    // The advance comes on top of the next frame's own 1/30 s, and the unscaled delta reports the
    // whole jump without a cap.
    driver.Clock().Advance(std::chrono::seconds(10));  // e.g. time spent in the background
    driver.RunFrames(1);
    EXPECT_NEAR(time.unscaledDeltaTime(), 10.0 + 1.0 / 30, 1e-6);
}

TEST(FrameLoop, DelayStartedInUpdateResumesInTheTaskPhaseOfTheDueFrame) {
    EngineDriver driver;
    std::vector<std::string> log;
    tasks::Task<void> t;
    auto delayed = [](EngineDriver* d, std::vector<std::string>* log) -> tasks::Task<void> {
        co_await tasks::Delay(100);
        log->push_back("resumed " + std::to_string(d->FrameCount()));
    };
    auto update = driver.Loop().AddPhaseHandler(Phase::Update, [&] {
        // The task is kept outside the handler so that it outlives the frame that starts it.
        if (driver.FrameCount() == 1) t = delayed(&driver, &log);
        log.push_back("update " + std::to_string(driver.FrameCount()));
    });
    driver.RunFrames(7);
    // Started in frame 1 (16.7 ms): due at 116.7 ms = frame 7, before that frame's Update.
    ASSERT_GE(log.size(), 2u);
    // Tasks run before Update within a frame, so the resumption has to stand directly before the
    // last update entry.
    EXPECT_EQ(log[log.size() - 2], "resumed 7");
    EXPECT_EQ(log.back(), "update 7");
    EXPECT_EQ(std::count(log.begin(), log.end(), std::string("resumed 7")), 1);
}

// Ten frames are about 167 ms, well past the 50 ms of the unscaled delay, while scaled time has
// not moved at all. Back at scale 1, the scaled delay needs 3 frames, within the limit of 10.
TEST(FrameLoop, TimeScaleStopsScaledDelaysOnly) {
    EngineDriver driver;
    driver.Loop().GetTime().SetTimeScale(0.0f);
    auto scaled = tasks::Delay(50);
    auto unscaled = tasks::Delay(50, {}, tasks::DelayType::Unscaled);
    driver.RunFrames(10);
    EXPECT_FALSE(scaled.IsCompleted());
    EXPECT_TRUE(unscaled.IsCompletedSuccessfully());
    driver.Loop().GetTime().SetTimeScale(1.0f);
    EXPECT_TRUE(driver.RunUntil([&] { return scaled.IsCompleted(); }, 10));
}

// The inner block ends the first driver with a delay still pending. The second one must start from
// frame 0 with an empty scheduler, untouched by that delay.
TEST(FrameLoop, LoopsOneAfterAnotherAreIsolated) {
    tasks::Task<void> leftover;
    {
        EngineDriver first;
        EXPECT_EQ(FrameLoop::Current(), &first.Loop());
        EXPECT_EQ(tasks::Scheduler::Current(), &first.Scheduler());
        leftover = tasks::Delay(10000);
        first.RunFrames(3);
    }
    EXPECT_EQ(FrameLoop::Current(), nullptr);
    EXPECT_EQ(tasks::Scheduler::Current(), nullptr);
    EXPECT_TRUE(leftover.IsCanceled());  // ended with its loop, not carried into the next
    EngineDriver second;
    EXPECT_EQ(second.FrameCount(), 0);
    EXPECT_EQ(second.Scheduler().PendingCount(), 0u);
    auto t = tasks::Delay(100);
    second.RunFor(100);
    EXPECT_TRUE(t.IsCompletedSuccessfully());
    EXPECT_EQ(second.FrameCount(), 6);
}

// The newest loop is the current one. Ending the older loop must not clear that, and ending the
// newer one afterwards must give null and not point back to the loop that is already gone.
TEST(FrameLoop, SideBySideLoopsMayEndInAnyOrder) {
    auto outer = std::make_unique<EngineDriver>();
    auto inner = std::make_unique<EngineDriver>();
    EXPECT_EQ(FrameLoop::Current(), &inner->Loop());
    outer.reset();  // the older one ends first
    EXPECT_EQ(FrameLoop::Current(), &inner->Loop());
    EXPECT_EQ(tasks::Scheduler::Current(), &inner->Scheduler());
    auto t = tasks::NextFrame();
    inner->RunFrames(1);
    EXPECT_TRUE(t.IsCompletedSuccessfully());
    inner.reset();
    EXPECT_EQ(FrameLoop::Current(), nullptr);
    EXPECT_EQ(tasks::Scheduler::Current(), nullptr);
}

TEST(EngineDriver, RunForRunUntilAndRecordedErrors) {
    EngineDriver driver;
    driver.RunFor(1000);
    EXPECT_EQ(driver.FrameCount(), 60);
    // A single millisecond still costs one whole frame, as time moves only in frame steps.
    driver.RunFor(1);
    EXPECT_EQ(driver.FrameCount(), 61);

    int frames = 0;
    auto count = driver.Loop().AddPhaseHandler(Phase::Update, [&] { ++frames; });
    // The condition is checked between frames, so the run stops at exactly 5. The later run with a
    // limit of 3 gives up after frame 8.
    EXPECT_TRUE(driver.RunUntil([&] { return frames >= 5; }));
    EXPECT_EQ(frames, 5);
    EXPECT_TRUE(driver.RunUntil([] { return true; }));  // already true: no frame
    EXPECT_EQ(frames, 5);
    EXPECT_FALSE(driver.RunUntil([] { return false; }, 3));
    EXPECT_EQ(frames, 8);

    auto steps = [](int n) -> tasks::Task<void> {
        for (int i = 0; i < n; ++i) co_await tasks::NextFrame();
        co_await tasks::Delay(100);
    };
    auto flow = steps(3);
    std::int64_t before = driver.FrameCount();
    EXPECT_TRUE(driver.RunUntilIdle());
    EXPECT_TRUE(flow.IsCompletedSuccessfully());
    EXPECT_EQ(driver.FrameCount() - before, 9);  // 3 frame waits, then 100 ms = 6 frames
    // This wait can never finish, so the idle run has to stop at its limit and report false.
    auto never = tasks::WaitUntil([] { return false; });
    EXPECT_FALSE(driver.RunUntilIdle(5));

    auto failing = []() -> tasks::Task<void> {
        co_await tasks::NextFrame();
        throw InvalidOperationException("forgotten");
    };
    // No one awaits this task, so its exception has nowhere to go but the driver's list, as type
    // name and message.
    failing().Forget();
    driver.RunFrames(1);
    EXPECT_EQ(driver.UnobservedErrors(), std::vector<std::string>{"System.InvalidOperationException: forgotten"});
}

// The worker only posts; the reply is completed on the main thread, in the task phase. Joining
// before the frame guarantees that the post is queued, so the waiter resumes in frame 1.
TEST(EngineDriver, PostsFromAWorkerThreadArriveInTheNextTaskPhase) {
    EngineDriver driver;
    tasks::TaskCompletionSource<std::string> reply;
    auto waiter = [](tasks::Task<std::string> t, EngineDriver* d) -> tasks::Task<std::int64_t> {
        std::string body = co_await t;
        EXPECT_EQ(body, "ok");
        co_return d->FrameCount();
    };
    auto w = waiter(reply.GetTask(), &driver);
    std::thread worker([&reply] {
        std::string body = "ok";
        // The text is captured by value because the worker's local is gone by the time the post
        // runs.
        tasks::MainThread::Post([&reply, body] { reply.TrySetResult(body); });
    });
    worker.join();
    driver.RunFrames(1);
    EXPECT_EQ(w.Result(), 1);
}

// Listeners are added out of order and the one in the middle throws; the others must still be
// called, lowest order first.
TEST(ApplicationNotices, DeliveredInPhaseOneByOrderOnlyOnChange) {
    EngineDriver driver;
    auto& notices = driver.Notices();
    std::vector<std::string> log;
    auto low = notices.OnPause([&](bool p) { log.push_back(std::string("low ") + (p ? "1" : "0")); }, 2);
    auto high = notices.OnPause([&](bool p) { log.push_back(std::string("high ") + (p ? "1" : "0")); }, 0);
    auto bad = notices.OnPause([](bool) { throw FormatException("listener"); }, 1);
    auto focus = notices.OnFocus([&](bool f) { log.push_back(std::string("focus ") + (f ? "1" : "0")); });

    notices.RaisePause(true);
    EXPECT_TRUE(log.empty());  // waits for the frame
    driver.RunFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"high 1", "low 1"}));
    EXPECT_TRUE(notices.IsPaused());

    log.clear();
    driver.Pause(true);  // no change: dropped
    driver.Focus(true);  // focused from the start: dropped
    EXPECT_TRUE(log.empty());
    // Unlike the Raise calls, the driver's Focus and Pause need no RunFrames after them: the
    // notices have been delivered when they return.
    driver.Focus(false);
    driver.Pause(false);
    EXPECT_EQ(log, (std::vector<std::string>{"focus 0", "high 0", "low 0"}));
}

TEST(ApplicationNotices, QuitListenersMayUnsubscribeThemselvesAndQuitEndsRun) {
    EngineDriver driver;
    auto& notices = driver.Notices();
    std::vector<std::string> log;
    signals::Subscription flush;
    // Unsubscribes itself while the quit notice is being delivered, which must not make the next
    // listener be left out. The handle is declared beforehand so that the lambda can refer to it.
    flush = notices.OnQuit([&] {
        log.push_back("flush");
        flush.Unsubscribe();
    });
    auto other = notices.OnQuit([&] { log.push_back("other"); });
    int frames = 0;
    // This is the last phase, so the request made in frame 3 can be delivered only in frame 4.
    // That frame still reaches this handler, hence the count of 4.
    auto count = driver.Loop().AddPhaseHandler(Phase::DeferredDestruction, [&] {
        if (++frames == 3) driver.Loop().RequestQuit();
    });
    driver.Loop().Run();
    EXPECT_EQ(frames, 4);  // the frame that delivers quit is completed, then Run returns
    EXPECT_EQ(log, (std::vector<std::string>{"flush", "other"}));
    EXPECT_TRUE(notices.IsQuitDelivered());
    driver.Quit();  // delivered once
    EXPECT_EQ(log.size(), 2u);
}

TEST(ApplicationNotices, AQuitPassesThePauseFirstUnlessPausedAlready) {
    for (bool pausedBefore : {false, true}) {
        EngineDriver driver;
        std::vector<std::string> log;
        auto& notices = driver.Notices();
        auto p = notices.OnPause([&](bool v) { log.push_back(v ? "pause" : "resume"); });
        auto q = notices.OnQuit([&] { log.push_back("quit"); });
        if (pausedBefore) driver.Pause(true);
        // Drops the entry from the pause made in advance, leaving only what the quit itself
        // causes.
        log.clear();
        driver.Quit();
        const std::vector<std::string> expected =
            pausedBefore ? std::vector<std::string>{"quit"} : std::vector<std::string>{"pause", "quit"};
        EXPECT_EQ(log, expected) << pausedBefore;
    }
}

TEST(FrameLoop, RunStopsAfterMaxFrames) {
    EngineDriver driver;
    driver.Loop().Run({.targetFrameRate = 0, .maxFrames = 12});
    EXPECT_EQ(driver.FrameCount(), 12);
}

TEST(SdlEventSource, MapsWindowEventsToNoticesAndHandsOnInput) {
    EngineDriver driver;
    auto source = std::make_shared<SdlEventSource>();
    std::vector<Uint32> pointer, other;
    source->SetPointerSink([&](const SDL_Event& e) { pointer.push_back(e.type); });
    source->SetEventSink([&](const SDL_Event& e) { other.push_back(e.type); });
    std::vector<std::string> log;
    auto& notices = driver.Notices();
    auto p = notices.OnPause([&](bool v) { log.push_back(v ? "pause" : "resume"); });
    auto f = notices.OnFocus([&](bool v) { log.push_back(v ? "focus" : "blur"); });
    auto q = notices.OnQuit([&] { log.push_back("quit"); });

    auto window = [](Uint8 ev) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = ev;
        return e;
    };
    auto plain = [](Uint32 type) {
        SDL_Event e{};
        e.type = type;
        return e;
    };
    // Minimised and hidden give one pause between them, because a repeated state is dropped. Of
    // the window events only the resize is passed to the event sink; the others become notices.
    // Mouse and finger events go to the pointer sink and the key to the event sink.
    for (const SDL_Event& e :
         {window(SDL_WINDOWEVENT_FOCUS_LOST), window(SDL_WINDOWEVENT_MINIMIZED), window(SDL_WINDOWEVENT_HIDDEN),
          window(SDL_WINDOWEVENT_RESTORED), window(SDL_WINDOWEVENT_FOCUS_GAINED), window(SDL_WINDOWEVENT_RESIZED),
          plain(SDL_MOUSEBUTTONDOWN), plain(SDL_FINGERMOTION), plain(SDL_KEYDOWN), plain(SDL_QUIT)}) {
        source->Handle(e, notices);
    }
    driver.RunFrames(1);
    // A quit goes to the background first.
    EXPECT_EQ(log, (std::vector<std::string>{"blur", "pause", "resume", "focus", "pause", "quit"}));
    EXPECT_EQ(pointer, (std::vector<Uint32>{SDL_MOUSEBUTTONDOWN, SDL_FINGERMOTION}));
    EXPECT_EQ(other, (std::vector<Uint32>{SDL_WINDOWEVENT, SDL_KEYDOWN}));
}

// Writes each callback into one list, so a test can compare the whole frame as a sequence.
struct PhaseJournal : IFrameObserver {
    std::vector<std::string> seen;
    void OnFrameBegin() override { seen.push_back("begin"); }
    void OnPhaseEnd(Phase phase) override { seen.push_back(PhaseName(phase)); }
    void OnFrameEnd() override { seen.push_back("end"); }
};

TEST(FrameLoop, ObserverSeesEveryPhaseEndBetweenBeginAndEnd) {
    FrameLoop loop(std::make_unique<ManualFrameClock>());
    PhaseJournal journal;
    loop.SetFrameObserver(&journal);
    loop.RunFrame();
    EXPECT_EQ(journal.seen, (std::vector<std::string>{"begin", "PlatformEvents", "Pointer", "Tasks", "Update", "Tweens",
                                                      "Layout", "Draw", "DeferredDestruction", "end"}));
    // Detaching must take effect for the next frame: the count stays at 10, which is begin, eight
    // phase ends and end.
    loop.SetFrameObserver(nullptr);
    loop.RunFrame();
    EXPECT_EQ(journal.seen.size(), 10u);
}

// Frames run one by one keep the target rate while holding is on (a lower bound only: the machine may be
// slower, never faster).
TEST(FrameLoop, HeldFramesRunByRunFrameKeepTheTargetRate) {
    FrameLoop loop(std::make_unique<ManualFrameClock>());
    loop.SetTargetFrameRate(50);
    loop.SetHoldFrameRate(true);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 5; ++i) loop.RunFrame();
    // At 50 frames per second a frame lasts 20 ms. Five frames have four gaps between them, so at
    // least 80 ms must pass, less 1 ms of tolerance. This is measured in real time, because the
    // loop's own clock is manual.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(4 * 20 - 1));
    // Run without a rate (headless) does not hold, and hands the holding back when it ends.
    loop.Run({.targetFrameRate = 0, .maxFrames = 2});
    EXPECT_TRUE(loop.HoldsFrameRate());
}

}  // namespace
}  // namespace tessaline::engine::loop
