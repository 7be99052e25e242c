#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../tasks/frame_sim.hpp"
#include "engine/core/scope_exit.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/until_destroyed.hpp"
#include "engine/tasks/task_completion_source.hpp"
#include "engine/tasks/with_cancellation.hpp"
#include "engine/tween/tween_manager.hpp"
#include "engine/tween/tween_task.hpp"

namespace tessaline::engine::scene {
namespace {

namespace tw = engine::tween;

enum class Await { Tween, Delay, DialogResult };
enum class Teardown { Destroy, DestroyImmediate, SceneGoes };

// What the waiting coroutine saw, kept outside the component.
struct Journal {
    std::vector<std::string> lines;
    int resumed = 0;
};

// A component with a coroutine member that waits on something owned elsewhere and then writes to itself.
// Run under ASan, a coroutine that ran on after its component would be a use-after-free.
class Waiter : public Component {
public:
    Waiter(Journal& journal, tw::TweenPtr tween, tasks::Task<int> dialog)
        : journal_(journal), tween_(std::move(tween)), dialog_(std::move(dialog)) {}

    tasks::Task<void> Run(Await kind) {
        ScopeExit unwound{[this] { journal_.lines.push_back(whole_ ? "unwound whole" : "unwound torn"); }};
        switch (kind) {
            case Await::Tween:
                co_await UntilDestroyed(*this, tw::AwaitCompletion(tween_));
                break;
            case Await::Delay:
                co_await UntilDestroyed(*this, tasks::Delay(500, DestroyToken()));
                break;
            case Await::DialogResult:
                answer_ = co_await UntilDestroyed(*this, dialog_);
                break;
        }
        ++journal_.resumed;
        whole_ = true;  // a write to the component after the await
    }

protected:
    void OnDisable() override { journal_.lines.push_back("OnDisable"); }
    void OnDestroy() override {
        whole_ = false;
        journal_.lines.push_back("OnDestroy");
    }

private:
    Journal& journal_;
    tw::TweenPtr tween_;
    tasks::Task<int> dialog_;
    bool whole_ = true;
    int answer_ = 0;
};

TEST(DestroyToken, CoroutineMembersEndWithTheirComponent) {
    for (Await kind : {Await::Tween, Await::Delay, Await::DialogResult}) {
        for (Teardown how : {Teardown::Destroy, Teardown::DestroyImmediate, Teardown::SceneGoes}) {
            SCOPED_TRACE(static_cast<int>(kind) * 10 + static_cast<int>(how));
            tasks::test::FrameSim sim;
            tw::TweenManager tweens;
            float value = 0;
            auto tween = tweens.To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 0.5f);
            tasks::TaskCompletionSource<int> dialog;
            Journal journal;
            auto scene = std::make_unique<Scene>();
            SceneObject& object = scene->CreateObject("screen");
            auto& waiter = object.AddComponent<Waiter>(journal, tween, dialog.GetTask());
            tasks::Task<void> run = waiter.Run(kind);
            sim.Step(3);
            tweens.Update(0.05f, 0.05f);
            ASSERT_FALSE(run.IsCompleted());

            switch (how) {
                case Teardown::Destroy:
                    object.Destroy();
                    EXPECT_FALSE(run.IsCompleted());  // the token goes with the teardown, at the end of the frame
                    scene->DestroyPending();
                    break;
                case Teardown::DestroyImmediate:
                    scene->DestroyImmediate(object);
                    break;
                case Teardown::SceneGoes:
                    scene.reset();
                    break;
            }
            EXPECT_TRUE(run.IsCanceled());
            EXPECT_EQ(journal.lines, (std::vector<std::string>{"unwound whole", "OnDisable", "OnDestroy"}));

            // What it waited on finishes after the component is gone: nothing resumes.
            tweens.Update(1.0f, 1.0f);
            dialog.TrySetResult(7);
            sim.Step(60);
            EXPECT_EQ(journal.resumed, 0);
            EXPECT_TRUE(sim.errors.empty());
        }
    }
}

TEST(DestroyToken, ALiveComponentResumesAndALateTokenIsCancelled) {
    tasks::test::FrameSim sim;
    tw::TweenManager tweens;
    tasks::TaskCompletionSource<int> dialog;
    Journal journal;
    Scene scene;
    SceneObject& object = scene.CreateObject("screen");
    auto& waiter = object.AddComponent<Waiter>(journal, nullptr, dialog.GetTask());
    tasks::Task<void> run = waiter.Run(Await::DialogResult);
    dialog.SetResult(2);
    EXPECT_TRUE(run.IsCompletedSuccessfully());
    EXPECT_EQ(journal.resumed, 1);

    const tasks::CancellationToken early = waiter.DestroyToken();
    EXPECT_FALSE(early.IsCancellationRequested());
    std::vector<bool> seenInOnDestroy;
    struct Asker : Component {
        std::vector<bool>* seen = nullptr;
        void OnDestroy() override { seen->push_back(DestroyToken().IsCancellationRequested()); }
    };
    object.AddComponent<Asker>().seen = &seenInOnDestroy;
    scene.DestroyImmediate(object);
    EXPECT_TRUE(early.IsCancellationRequested());
    EXPECT_EQ(seenInOnDestroy, std::vector<bool>{true});  // asked for first during the teardown
}

// A screen-like component with a cancellation source of its own, cancelled and dropped when it hides. A
// coroutine of it waits on a delay tied to that source, and once the delay is over hides the component from
// inside the resumed coroutine: the hide cancels the source the finished wait was tied to, then the
// component goes.
class OwnSourceScreen : public Component {
public:
    enum class Wait { DelayOnOwnToken, WithOwnToken, BothTokens };

    explicit OwnSourceScreen(Journal& journal) : journal_(journal) { shown_.emplace(); }

    tasks::Task<void> WaitThenHide(Wait kind, bool immediate) {
        Journal& journal = journal_;  // the component may be gone after the hide
        const tasks::CancellationToken own = shown_->Token();
        switch (kind) {
            case Wait::DelayOnOwnToken:
                co_await UntilDestroyed(*this, tasks::Delay(300, own));
                break;
            case Wait::WithOwnToken:
                co_await tasks::WithCancellation(tasks::Delay(300), own);
                break;
            case Wait::BothTokens:
                co_await UntilDestroyed(*this, tasks::WithCancellation(tasks::Delay(300, own), own));
                break;
        }
        ++journal.resumed;
        Hide(immediate);
        journal.lines.push_back("after hide");
    }

    void Hide(bool immediate) {
        if (shown_) shown_->Cancel();
        shown_.reset();
        if (immediate)
            GetSceneObject().GetScene().DestroyImmediate(GetSceneObject());
        else
            GetSceneObject().Destroy();
    }

protected:
    void OnDestroy() override { journal_.lines.push_back("OnDestroy"); }

private:
    Journal& journal_;
    std::optional<tasks::CancellationTokenSource> shown_;
};

TEST(DestroyToken, HidingAfterAWaitOnTheComponentsOwnSourceEnded) {
    using Wait = OwnSourceScreen::Wait;
    for (Wait kind : {Wait::DelayOnOwnToken, Wait::WithOwnToken, Wait::BothTokens}) {
        for (bool immediate : {false, true}) {
            SCOPED_TRACE(static_cast<int>(kind) * 10 + (immediate ? 1 : 0));
            tasks::test::FrameSim sim;
            Journal journal;
            Scene scene;
            SceneObject& object = scene.CreateObject("screen");
            auto& screen = object.AddComponent<OwnSourceScreen>(journal);
            tasks::Task<void> run = screen.WaitThenHide(kind, immediate);
            sim.Step(30);
            EXPECT_TRUE(run.IsCompletedSuccessfully());
            EXPECT_EQ(journal.resumed, 1);
            scene.DestroyPending();
            EXPECT_EQ(journal.lines, (immediate ? std::vector<std::string>{"OnDestroy", "after hide"}
                                                : std::vector<std::string>{"after hide", "OnDestroy"}));
            sim.Step(30);
            EXPECT_TRUE(sim.errors.empty());
        }
    }
}

}  // namespace
}  // namespace tessaline::engine::scene
