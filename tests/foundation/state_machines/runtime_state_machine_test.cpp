/*
 * Checks the enum-driven runtime state machine: Start enters an initial state, Fire leaves the
 * current state for the one configured under a trigger, and Stop leaves it without a successor.
 * The container creates the states, and these write their calls into a shared Journal, along with
 * hooks and change callbacks, so one log shows the order across all of them. Operations return
 * tasks that carry their errors. Await and ErrorOf expect a finished task, so a test that makes a
 * state wait must release it first.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/di/container.hpp"
#include "engine/tasks/task_completion_source.hpp"
#include "foundation/state_machines/runtime/runtime_state_machine_installer.hpp"
#include "foundation/state_machines/runtime/state_base.hpp"
#include "foundation/state_machines/runtime/state_di_extensions.hpp"
#include "foundation/state_machines/runtime/state_machine.hpp"

namespace rsm_test {

using namespace tessaline;
using namespace tessaline::foundation::state_machines::runtime;
using engine::tasks::CancellationToken;
using engine::tasks::Task;
using engine::tasks::TaskCompletionSource;
using foundation::state_machines::RuntimeShortTypeName;
using ::testing::ElementsAre;

enum class Trig { Next, Back, Again, Pay };

struct Journal {
    std::vector<std::string> log;
    int created = 0;
    std::shared_ptr<TaskCompletionSource<void>> holdEnter;  // when set, the next OnEnter waits on it
};

// Keeps the rendered text of each entry and drops level, event id and exception, so tests compare
// plain lines. Reporting every level as enabled keeps callers from skipping an entry.
class RecordingLogger : public foundation::logging::ILogger {
public:
    void Log(foundation::logging::LogLevel, const foundation::logging::EventId&,
             const foundation::logging::LogState& state, std::exception_ptr,
             foundation::logging::LogFormatter) override {
        lines.push_back(state.Render());
    }
    bool IsEnabled(foundation::logging::LogLevel) const override { return true; }
    foundation::logging::LogScope BeginScope(const foundation::logging::LogState&) override { return {}; }
    std::vector<std::string> lines;
};

// Logs construction, entry, exit and disposal, so a state that is disposed twice or never exited
// shows up in the log.
class Recorded : public StateBase<> {
public:
    using Dependencies = engine::di::Deps<Journal>;
    Recorded(std::shared_ptr<Journal> j, std::string name) : j_(std::move(j)) {
        // The counter is shared by AState and BState: the first A is A#1 and the B after it is
        // B#2. CState and PState do not raise it.
        name_ = name + "#" + std::to_string(++j_->created);
        j_->log.push_back(name_ + ".ctor");
    }
    Task<void> OnEnter(CancellationToken) override {
        j_->log.push_back(name_ + ".OnEnter");
        // Taking the hold out of the journal before waiting makes it stop a single entry; states
        // entered later pass through.
        if (auto hold = std::exchange(j_->holdEnter, nullptr)) co_await hold->GetTask();
    }
    Task<void> OnExit(CancellationToken) override {
        j_->log.push_back(name_ + ".OnExit");
        co_return;
    }
    void Dispose() override { j_->log.push_back(name_ + ".Dispose"); }

private:
    std::shared_ptr<Journal> j_;
    std::string name_;
};

struct AState : Recorded {
    explicit AState(std::shared_ptr<Journal> j) : Recorded(std::move(j), "A") {}
};
struct BState : Recorded {
    explicit BState(std::shared_ptr<Journal> j) : Recorded(std::move(j), "B") {}
};
// Serves as the contract for CState, so a transition can name a type other than the class that is
// created.
struct IAbstractC : StateBase<> {};
struct CState : IAbstractC {
    using Dependencies = engine::di::Deps<Journal>;
    explicit CState(std::shared_ptr<Journal> j) : j_(std::move(j)) {}
    Task<void> OnEnter(CancellationToken) override { co_return; }
    Task<void> OnExit(CancellationToken) override { co_return; }
    void Dispose() override { j_->log.push_back("C.Dispose"); }
    std::shared_ptr<Journal> j_;
};

// Overrides the OnEnter that takes an int and leaves the plain one to the base, so an entry
// without a payload writes nothing to the log.
struct PState : StateBase<int> {
    using Dependencies = engine::di::Deps<Journal>;
    explicit PState(std::shared_ptr<Journal> j) : j_(std::move(j)) {}
    Task<void> OnEnter(int payload, CancellationToken) override {
        j_->log.push_back("P.OnEnter(" + std::to_string(payload) + ")");
        co_return;
    }
    Task<void> OnExit(CancellationToken) override { co_return; }
    void Dispose() override { j_->log.push_back("P.Dispose"); }
    std::shared_ptr<Journal> j_;
};

// Writes both class names for an exit, as in "AState->BState". On Stop there is no target and the
// text ends after the arrow, as in "BState->".
class RecordingHook : public IStateMachineHook {
public:
    explicit RecordingHook(std::shared_ptr<Journal> j) : j_(std::move(j)) {}
    Task<void> OnBeforeEnter(HookEnterPayload p, CancellationToken) override {
        j_->log.push_back("H.BeforeEnter(" + p.TargetType.ShortName() + ")");
        // Runs while the machine is going through its hooks, which lets a test change the hook set
        // in the middle of a notification.
        if (onBeforeEnter) onBeforeEnter();
        co_return;
    }
    Task<void> OnAfterEnter(HookEnterPayload p, CancellationToken) override {
        j_->log.push_back("H.AfterEnter(" + p.TargetType.ShortName() + ")");
        co_return;
    }
    Task<void> OnBeforeExit(HookExitPayload p, CancellationToken) override {
        j_->log.push_back("H.BeforeExit(" + p.CurrentType.ShortName() + "->" + p.TargetType.ShortName() + ")");
        co_return;
    }
    Task<void> OnAfterExit(HookExitPayload p, CancellationToken) override {
        j_->log.push_back("H.AfterExit(" + p.CurrentType.ShortName() + "->" + p.TargetType.ShortName() + ")");
        co_return;
    }
    std::function<void()> onBeforeEnter;

private:
    std::shared_ptr<Journal> j_;
};

// Rethrows the error of a finished task.
void Await(Task<void> t) {
    // On failure this leaves the helper before Result is read from an unfinished task, but the
    // calling test carries on.
    ASSERT_TRUE(t.IsCompleted());
    t.Result();
}

// Uses EXPECT because a fatal ASSERT cannot be used in a function that returns a value.
std::string ErrorOf(Task<void> t) {
    EXPECT_TRUE(t.IsFaulted());
    return engine::DescribeException(t.Exception());
}

class RuntimeStateMachineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The states need the journal and the machine needs the logger, so both are bound before
        // the machine is resolved below.
        container.Bind<Journal>().FromInstance(journal);
        container.Bind<foundation::logging::ILogger>().FromInstance(logger);
        engine::di::Installer::Install<RuntimeStateMachineInstaller>(container);
        BindState<AState>(container);
        BindState<BState>(container);
        BindState<PState>(container);
        BindState<IAbstractC, CState>(container);
        machine = container.Resolve<StateMachine<Trig>>();
        machine->SetInitialState<AState>()
            .Configure<AState>()
            .AllowTransition<BState>(Trig::Next)
            .AllowTransition<AState>(Trig::Again)
            .AllowTransition<PState>(Trig::Pay);
        // BState leads to the contract IAbstractC, and CState gets no Configure call of its own.
        // The failure test depends on that gap.
        machine->Configure<BState>().AllowTransition<AState>(Trig::Back).AllowTransition<IAbstractC>(Trig::Next);
        machine->Configure<PState>().AllowTransition<AState>(Trig::Back);
    }

    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
    std::shared_ptr<RecordingLogger> logger = std::make_shared<RecordingLogger>();
    engine::di::Container container;
    std::shared_ptr<StateMachine<Trig>> machine;
};

TEST_F(RuntimeStateMachineTest, ExitAndEntryRunInOrderWithHooksAndCallbacks) {
    auto hook = std::make_shared<RecordingHook>(journal);
    machine->AddHook(hook);
    auto callback = std::make_shared<StateChangedCallback>([&](const std::shared_ptr<IState>& s) {
        journal->log.push_back("changed:" + RuntimeShortTypeName(typeid(*s)));
    });
    machine->SubscribeOnStateChanged(callback);

    Await(machine->Start());
    // Drops the lines of the initial entry, so the list below holds the transition alone.
    journal->log.clear();
    Await(machine->Fire(Trig::Next));
    // A is exited and disposed before B is constructed, so the two never exist as live states
    // together. Subscribers hear of B last, after its entry and the AfterEnter hooks.
    EXPECT_THAT(journal->log, ElementsAre("H.BeforeExit(AState->BState)", "A#1.OnExit", "H.AfterExit(AState->BState)",
                                          "A#1.Dispose", "B#2.ctor", "H.BeforeEnter(BState)", "B#2.OnEnter",
                                          "H.AfterEnter(BState)", "changed:BState"));
    journal->log.clear();

    Await(machine->Stop());
    // Stop runs the exit half only: no new state, no entry hooks and no change callback.
    EXPECT_THAT(journal->log,
                ElementsAre("H.BeforeExit(BState->)", "B#2.OnExit", "H.AfterExit(BState->)", "B#2.Dispose"));
    // Start and Fire log one line each, while Stop adds none.
    EXPECT_THAT(logger->lines, ElementsAre("State machine with trigger type: TTrigger has been started",
                                           "For state machine with trigger type: TTrigger triggered transition to "
                                           "the state: BState"));
}

TEST_F(RuntimeStateMachineTest, StopThenStartEntersANewInitialInstance) {
    // The error arrives in the returned task and is not thrown by Fire itself.
    EXPECT_THAT(ErrorOf(machine->Fire(Trig::Next)),
                "tessaline.foundation.state_machines.runtime.RuntimeStateMachineException: State Machine "
                "'StateMachine' is not initialized. Use 'Start' method");
    Await(machine->Start());
    Await(machine->Stop());
    EXPECT_THAT(ErrorOf(machine->Fire(Trig::Next)), ::testing::HasSubstr("is not initialized"));
    journal->log.clear();
    Await(machine->Start());
    // Number 2 shows that the restart built a new A and did not enter the stopped one again.
    EXPECT_THAT(journal->log, ElementsAre("A#2.ctor", "A#2.OnEnter"));
    // Stopping a machine that is not running succeeds and exits nothing.
    engine::di::Container other;
    other.Bind<Journal>().FromInstance(journal);
    other.Bind<foundation::logging::ILogger>().FromInstance(logger);
    other.Install<RuntimeStateMachineInstaller>();
    // This machine has neither an initial state nor any configuration, and Stop still completes
    // without an error.
    Await(other.Resolve<StateMachine<Trig>>()->Stop());
}

TEST_F(RuntimeStateMachineTest, FailureMessages) {
    Await(machine->Start());
    journal->log.clear();

    // A second Start fails and leaves the current state alone.
    EXPECT_EQ(ErrorOf(machine->Start()),
              "tessaline.foundation.state_machines.runtime.RuntimeStateMachineException: "
              "'StateMachine' is already started.");
    EXPECT_TRUE(journal->log.empty());

    EXPECT_EQ(ErrorOf(machine->Fire(Trig::Back)),
              "System.ArgumentException: State 'AState' is not configured for 'Trig.Back' trigger.");
    // The value 9 has no enumerator, so no name can be found and the text after the dot stays
    // empty.
    EXPECT_EQ(ErrorOf(machine->Fire(static_cast<Trig>(9))),
              "System.ArgumentException: State 'AState' is not configured for 'Trig.' trigger.");

    try {
        // AState already uses Trig::Next for BState. One trigger can lead to one target per state,
        // so the second registration is refused.
        machine->Configure<AState>().AllowTransition<PState>(Trig::Next);
        FAIL();
    } catch (const engine::ArgumentException& e) {
        EXPECT_STREQ(e.what(),
                     "State 'PState' is already configured for 'Trig.Next' trigger.");  // the new target
    }

    auto hook = std::make_shared<RecordingHook>(journal);
    machine->AddHook(hook);
    try {
        // Adding the same hook object twice is an error, while removing it twice, as below, is
        // accepted.
        machine->AddHook(hook);
        FAIL();
    } catch (const engine::InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "This hook already attached to the state machine rsm_test.RecordingHook");
    }
    machine->RemoveHook(hook);
    machine->RemoveHook(hook);

    // B -> C is configured under the contract IAbstractC; the configuration of the concrete CState is
    // missing.
    Await(machine->Fire(Trig::Next));
    // The two calls lead from A to B and from B to C.
    Await(machine->Fire(Trig::Next));
    // The lookup uses the class of the live object, CState, and not the contract under which the
    // transition was configured.
    EXPECT_EQ(ErrorOf(machine->Fire(Trig::Back)),
              "System.ArgumentException: State Machine 'StateMachine' has no configuration for 'CState' state.");
}

TEST_F(RuntimeStateMachineTest, SelfTransitionCreatesASecondInstance) {
    Await(machine->Start());
    journal->log.clear();
    Await(machine->Fire(Trig::Again));
    // A transition to the same class is a full one: A#1 is exited and disposed before A#2 is
    // built.
    EXPECT_THAT(journal->log, ElementsAre("A#1.OnExit", "A#1.Dispose", "A#2.ctor", "A#2.OnEnter"));
}

TEST_F(RuntimeStateMachineTest, PayloadReachesThePayloadState) {
    Await(machine->Start());
    Await(machine->Fire(Trig::Pay, 42));
    EXPECT_EQ(journal->log.back(), "P.OnEnter(42)");
    // A payload state entered without a payload runs its plain OnEnter, which does nothing.
    Await(machine->Fire(Trig::Back));
    journal->log.clear();
    Await(machine->Fire(Trig::Pay));
    // These lines come from leaving A#2; entering P adds none. A#2 was made by the Back
    // transition, and P takes no number.
    EXPECT_THAT(journal->log, ElementsAre("A#2.OnExit", "A#2.Dispose"));
}

TEST_F(RuntimeStateMachineTest, WrongPayloadFailsWithoutLeavingTheDisposedStateCurrent) {
    Await(machine->Start());
    Await(machine->Fire(Trig::Next));
    journal->log.clear();
    // AState accepts no payload, but that is found only after B has been left and the new A
    // constructed.
    EXPECT_THAT(ErrorOf(machine->Fire(Trig::Back, std::string("x"))),
                ::testing::StartsWith("System.InvalidCastException: Unable to cast object of type 'rsm_test.AState'"));
    // A#3 has a ctor line and no OnEnter, so the transition stopped between creating the target
    // and entering it.
    EXPECT_THAT(journal->log, ElementsAre("B#2.OnExit", "B#2.Dispose", "A#3.ctor"));
    journal->log.clear();
    // B was disposed once; it is not exited or disposed again.
    EXPECT_THAT(ErrorOf(machine->Fire(Trig::Back)), ::testing::HasSubstr("is not initialized"));
    // After the failed transition no state is current, so Stop succeeds and writes nothing.
    Await(machine->Stop());
    EXPECT_TRUE(journal->log.empty());
}

TEST_F(RuntimeStateMachineTest, UnsubscribeRemovesOneRegistration) {
    int calls = 0;
    auto callback = std::make_shared<StateChangedCallback>([&](const std::shared_ptr<IState>&) { ++calls; });
    // Adds 100 so that a wrong call could not be mistaken for one of the other callback's calls.
    auto never = std::make_shared<StateChangedCallback>([&](const std::shared_ptr<IState>&) { calls += 100; });
    machine->SubscribeOnStateChanged(callback);
    machine->SubscribeOnStateChanged(callback);
    // Two registrations less one leave a single call on Start, so removal takes one entry and not
    // every equal one.
    machine->UnsubscribeOnStateChanged(callback);
    machine->UnsubscribeOnStateChanged(never);  // not registered: nothing changes
    Await(machine->Start());
    EXPECT_EQ(calls, 1);
}

TEST_F(RuntimeStateMachineTest, OverlappingOperationsRunOneAfterAnother) {
    Await(machine->Start());
    journal->holdEnter = std::make_shared<TaskCompletionSource<void>>();
    // Kept separately because OnEnter clears the journal's slot when it starts to wait.
    auto hold = journal->holdEnter;
    journal->log.clear();
    Task<void> first = machine->Fire(Trig::Next);   // B waits in OnEnter
    Task<void> second = machine->Fire(Trig::Back);  // queued
    Task<void> third = machine->Stop();             // queued
    EXPECT_FALSE(first.IsCompleted());
    EXPECT_FALSE(second.IsCompleted());
    // The log ends at B's entry: neither Back nor Stop has touched a state while the first
    // operation is unfinished.
    EXPECT_THAT(journal->log, ElementsAre("A#1.OnExit", "A#1.Dispose", "B#2.ctor", "B#2.OnEnter"));
    // Lets all three operations run to their end inside this call, which is why each Await below
    // finds a completed task.
    hold->TrySetResult();
    Await(std::move(first));
    Await(std::move(second));
    Await(std::move(third));
    // Back is applied to B once B has been entered, then Stop exits the new A#3, in the order the
    // calls were made.
    EXPECT_THAT(journal->log, ElementsAre("A#1.OnExit", "A#1.Dispose", "B#2.ctor", "B#2.OnEnter", "B#2.OnExit",
                                          "B#2.Dispose", "A#3.ctor", "A#3.OnEnter", "A#3.OnExit", "A#3.Dispose"));
}

TEST_F(RuntimeStateMachineTest, DisposeDisposesTheCurrentStateOnce) {
    auto hook = std::make_shared<RecordingHook>(journal);
    machine->AddHook(hook);
    Await(machine->Start());
    journal->log.clear();
    machine->Dispose();
    // Dispose releases the current state directly: no OnExit and no hook lines, although a hook is
    // attached.
    EXPECT_THAT(journal->log, ElementsAre("A#1.Dispose"));
    machine->Dispose();
    // Stop on a disposed machine succeeds and does not dispose the state again.
    Await(machine->Stop());
    EXPECT_THAT(journal->log, ElementsAre("A#1.Dispose"));
}

TEST_F(RuntimeStateMachineTest, HookSetChangedDuringNotificationFailsTheTransition) {
    auto hook = std::make_shared<RecordingHook>(journal);
    auto other = std::make_shared<RecordingHook>(journal);
    // Adds a hook while the machine is notifying the current ones; the resulting error ends up in
    // the task that Start returns.
    hook->onBeforeEnter = [&] { machine->AddHook(other); };
    machine->AddHook(hook);
    EXPECT_THAT(ErrorOf(machine->Start()), ::testing::HasSubstr("Collection was modified"));
}

TEST_F(RuntimeStateMachineTest, ContainerGivesANewMachinePerRequestAndReportsUnboundStates) {
    EXPECT_NE(container.Resolve<StateMachine<Trig>>(), machine);
    // Deliberately left without a BindState call, so the container has no way to create it.
    struct Unbound : StateBase<> {
        Task<void> OnEnter(CancellationToken) override { co_return; }
        Task<void> OnExit(CancellationToken) override { co_return; }
        void Dispose() override {}
    };
    auto m = container.Resolve<StateMachine<Trig>>();
    m->SetInitialState<Unbound>();
    // SetInitialState accepts an unbound class; the failure appears when Start asks the container
    // for it.
    EXPECT_THAT(ErrorOf(m->Start()), ::testing::HasSubstr("Unable to resolve"));
    auto empty = container.Resolve<StateMachine<Trig>>();
    // Without SetInitialState there is no class to create, and Start reports that through its task
    // as well.
    EXPECT_THAT(ErrorOf(empty->Start()), ::testing::HasSubstr("no state class given"));
}

}  // namespace rsm_test
