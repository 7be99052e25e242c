/*
 * Runs the trigger-driven asynchronous state machine inside a real container and checks the exact
 * order in which its states are created, entered, passed and left. A test binds triggers to target
 * states, some through transition states, dispatches triggers and then compares the log that those
 * states wrote. One Journal instance is bound in the container, so the states and the test body
 * share its log, counter and hold points. A trigger must be bound before it is dispatched. A chain
 * that meets no wait has finished when Dispatch returns, which is why most checks can follow
 * directly.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/di/container.hpp"
#include "engine/tasks/task.hpp"
#include "engine/tasks/task_completion_source.hpp"
#include "foundation/state_machines/async/async_state_machine.hpp"
#include "foundation/state_machines/async/async_state_machine_installer.hpp"
#include "foundation/state_machines/async/state_bases.hpp"
#include "foundation/state_machines/async/state_binder.hpp"
#include "foundation/state_machines/async/state_trigger_dispatcher.hpp"

namespace asm_test {

using namespace tessaline;
using namespace tessaline::foundation::state_machines::async;
using engine::tasks::TaskCompletionSource;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

struct Journal {
    std::vector<std::string> log;
    // Numbers target instances in creation order across all target classes: S1#1 then S2#2 are two
    // objects, while a repeated number proves that an instance was reused.
    int made = 0;
    // When set, the next Thru (or Exit) waits on it.
    std::shared_ptr<TaskCompletionSource<void>> holdThru;
    std::shared_ptr<TaskCompletionSource<void>> holdExit;
    // Stays in force until the test clears it, unlike the two holds, which are used up by the
    // first state that takes them.
    bool throwInExit = false;
};

struct T1 : BaseStateTrigger {
    // Static, so the count carries over from test to test and has to be reset before it is read.
    // Creating a T1Sub raises it too, through the base constructor.
    static inline int made = 0;
    T1() { ++made; }
};
struct T2 : BaseStateTrigger {};
struct T3 : BaseStateTrigger {};
struct T1Sub : T1 {};
struct Unbound : BaseStateTrigger {};

// Puts the info injected into a state into the log text. An empty previous class gives
// "(prev=,trigger)", which is what the first dispatch on a machine produces.
template <class TTrigger>
std::string Describe(const std::shared_ptr<TTrigger>& trigger, const StateClass& prev) {
    return "(prev=" + prev.ShortName() + (trigger ? ",trigger" : ",no trigger") + ")";
}

// Dependencies is declared here once, and S1, S2, S3 and Both inherit it. Passage has none, so
// PassA and PassB each declare their own.
template <class TTrigger>
class Target : public BaseGameState<TTrigger> {
public:
    using Dependencies = engine::di::Deps<Journal>;
    Target(std::shared_ptr<Journal> j, std::string name) : j_(std::move(j)), name_(std::move(name)) {
        // Has to come before the log line, because Name() builds its text from id_.
        id_ = ++j_->made;
        j_->log.push_back(Name() + ".ctor");
    }
    void Enter() override { j_->log.push_back(Name() + ".Enter" + Describe(this->TriggerInfo, this->PrevStateType)); }
    Task<void> Exit(CancellationToken) override {
        // Logged ahead of the throw and the wait, so the journal shows that Exit began even if it
        // does not finish.
        j_->log.push_back(Name() + ".Exit");
        if (j_->throwInExit) throw engine::InvalidOperationException("exit failed");
        if (auto hold = std::exchange(j_->holdExit, nullptr)) co_await hold->GetTask();
    }
    std::string Name() const { return name_ + "#" + std::to_string(id_); }

private:
    std::shared_ptr<Journal> j_;
    std::string name_;
    int id_ = 0;
};

template <class TTrigger>
class Passage : public TransitionState<TTrigger> {
public:
    Passage(std::shared_ptr<Journal> j, std::string name) : j_(std::move(j)), name_(std::move(name)) {}
    Task<void> Thru(CancellationToken) override {
        j_->log.push_back(name_ + ".Thru" + Describe(this->TriggerInfo, this->PrevStateType));
        // The exchange empties the journal's slot before waiting, so one hold stops one visit and
        // later visits run through. The local pointer keeps the source alive during the wait.
        if (auto hold = std::exchange(j_->holdThru, nullptr)) co_await hold->GetTask();
    }

private:
    std::shared_ptr<Journal> j_;
    std::string name_;
};

struct S1 : Target<T1> {
    explicit S1(std::shared_ptr<Journal> j) : Target(std::move(j), "S1") {}
};
struct S2 : Target<T2> {
    explicit S2(std::shared_ptr<Journal> j) : Target(std::move(j), "S2") {}
};
struct S3 : Target<T3> {
    explicit S3(std::shared_ptr<Journal> j) : Target(std::move(j), "S3") {}
};
struct PassA : Passage<T2> {
    using Dependencies = engine::di::Deps<Journal>;
    explicit PassA(std::shared_ptr<Journal> j) : Passage(std::move(j), "A") {}
};
struct PassB : Passage<T2> {
    using Dependencies = engine::di::Deps<Journal>;
    explicit PassB(std::shared_ptr<Journal> j) : Passage(std::move(j), "B") {}
};
// A class that is both a target and a transition state of T3.
struct Both : Target<T3>, ITransitionState<T3> {
    explicit Both(std::shared_ptr<Journal> j) : Target(std::move(j), "Both") {}
    Task<void> Thru(CancellationToken) override { co_return; }
};

// Each test gets a new container, journal and machine. The journal member is declared before root,
// so it also outlives the container on destruction.
class AsyncStateMachineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Nobody awaits a dispatched chain, so its failure can only be observed through this
        // handler. The setting is global, hence the earlier handler is kept for TearDown.
        previousHandler = engine::tasks::SetUnobservedErrorHandler(
            [this](std::exception_ptr e) { errors.push_back(engine::DescribeException(e)); });
        root.Bind<Journal>().FromInstance(journal);
        root.Install<AsyncStateMachineInstaller>();
        root.Start();
        dispatcher = root.Resolve<IStateTriggerDispatcher>();
        // The class itself is not a bound contract, so the machine is resolved by interface and
        // then cast to reach its current states and id.
        machine = std::dynamic_pointer_cast<AsyncStateMachine>(root.Resolve<IAsyncStateMachine>());
    }
    // The installed lambda holds this fixture's address, so it must be replaced before the fixture
    // is destroyed.
    void TearDown() override { engine::tasks::SetUnobservedErrorHandler(previousHandler); }

    std::vector<std::string> History(const std::shared_ptr<IStateTriggerDispatcher>& d) {
        std::vector<std::string> out;
        // Dereferencing inside typeid yields the dynamic class, so the names are those of the
        // dispatched triggers and not of their common base.
        for (const auto& t : std::dynamic_pointer_cast<StateTriggerDispatcher>(d)->TriggerHistory())
            out.push_back(foundation::state_machines::RuntimeShortTypeName(typeid(*t)));
        return out;
    }

    engine::tasks::UnobservedErrorHandler previousHandler;
    std::vector<std::string> errors;
    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
    engine::di::Container root;
    std::shared_ptr<IStateTriggerDispatcher> dispatcher;
    std::shared_ptr<AsyncStateMachine> machine;
};

TEST_F(AsyncStateMachineTest, ChainsPassThePreviousClassAlong) {
    BindStateTrigger<T1>(root)->ToState<S1>(StateCreationType::AsNew);
    BindStateTrigger<T2>(root)
        ->ThruState<PassA>(StateCreationType::AsNew)
        .ThruState<PassB>(StateCreationType::AsNew)
        .ToState<S2>(StateCreationType::AsNew);

    dispatcher->Dispatch<T1>();  // the first dispatch: no Exit, empty previous class
    dispatcher->Dispatch<T1>();  // no transitions: the target gets the old state's class
    dispatcher->Dispatch<T2>();
    // Each step sees the class just before it: S1, then PassA, then PassB. Passages take no
    // number, so S2 is #3 after the two S1 instances.
    EXPECT_THAT(journal->log, ElementsAre("S1#1.ctor", "S1#1.Enter(prev=,trigger)", "S1#1.Exit", "S1#2.ctor",
                                          "S1#2.Enter(prev=S1,trigger)", "S1#2.Exit", "A.Thru(prev=S1,trigger)",
                                          "B.Thru(prev=PassA,trigger)", "S2#3.ctor", "S2#3.Enter(prev=PassB,trigger)"));
    EXPECT_EQ(machine->CurrentTransitionState(), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<S2>(machine->CurrentState()), nullptr);
}

TEST_F(AsyncStateMachineTest, DispatchReturnsAtTheFirstWaitAndTheChainResumesLater) {
    BindStateTrigger<T1>(root)->ToState<S1>(StateCreationType::AsNew);
    BindStateTrigger<T2>(root)->ThruState<PassA>(StateCreationType::AsNew).ToState<S2>(StateCreationType::AsNew);
    dispatcher->Dispatch<T1>();
    // A second pointer is needed because Thru clears the journal's slot as soon as it takes the
    // hold.
    auto hold = journal->holdThru = std::make_shared<TaskCompletionSource<void>>();
    dispatcher->Dispatch<T2>();
    EXPECT_NE(std::dynamic_pointer_cast<PassA>(machine->CurrentTransitionState()), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<S1>(machine->CurrentState()), nullptr);  // the old, exited state

    // A trigger dispatched meanwhile waits for the running chain to settle.
    dispatcher->Dispatch<T1>();
    // The log has not grown since the chain stopped in PassA, so the second trigger has neither
    // left a state nor created one.
    EXPECT_EQ(journal->log.back(), "A.Thru(prev=S1,trigger)");
    // Resumes the chain within this call: S2 is entered, then the waiting T1 runs to its end
    // before the next line.
    hold->TrySetResult();
    // The queued T1 reports S2 as its previous class although S1 was current when it was
    // dispatched, so that info is taken when the chain starts.
    EXPECT_THAT(std::vector<std::string>(journal->log.end() - 5, journal->log.end()),
                ElementsAre("S2#2.ctor", "S2#2.Enter(prev=PassA,trigger)", "S2#2.Exit", "S1#3.ctor",
                            "S1#3.Enter(prev=S2,trigger)"));
}

TEST_F(AsyncStateMachineTest, CachedStatesAreReusedWithFreshInfo) {
    BindStateTrigger<T1>(root)->ToState<S1>(StateCreationType::AsCached);
    BindStateTrigger<T2>(root)->ThruState<PassA>(StateCreationType::AsCached).ToState<S2>(StateCreationType::AsNew);
    dispatcher->Dispatch<T1>();
    auto first = machine->CurrentState();
    dispatcher->Dispatch<T1>();
    EXPECT_EQ(machine->CurrentState(), first);
    // There is one ctor line for two visits, and the same object reports an empty previous class
    // first and S1 afterwards, so the info is rewritten on each entry.
    EXPECT_THAT(journal->log,
                ElementsAre("S1#1.ctor", "S1#1.Enter(prev=,trigger)", "S1#1.Exit", "S1#1.Enter(prev=S1,trigger)"));

    // A transition state cached the same way is one instance across visits.
    dispatcher->Dispatch<T2>();
    // PassA is reused here while S2 is made anew: S1 took number 1 and the two S2 instances take 2
    // and 3.
    dispatcher->Dispatch<T2>();
    EXPECT_EQ(journal->log.back(), "S2#3.Enter(prev=PassA,trigger)");
}

TEST_F(AsyncStateMachineTest, ClassCachedAsTargetCannotServeAsTransition) {
    BindStateTrigger<T3>(root)->ToState<Both>(StateCreationType::AsCached);
    BindStateTrigger<T2>(root)->ToState<S2>(StateCreationType::AsNew);
    dispatcher->Dispatch<T3>();
    // The factory's cache is keyed by class alone: the cached target is asked for as a transition state of
    // T2.
    auto factory = root.Resolve<IStateFactory>();
    // The cached Both implements ITransitionState<T3> but not the T2 form, so the cached object
    // cannot be cast. The T3 request below finds the same entry and succeeds.
    EXPECT_THROW(factory->CreateTransition<T2>(StateRecipe::Of<Both>(), StateCreationType::AsCached),
                 engine::InvalidCastException);
    EXPECT_NE(factory->CreateTransition<T3>(StateRecipe::Of<Both>(), StateCreationType::AsCached), nullptr);
}

TEST_F(AsyncStateMachineTest, HistoryStepBackRedispatchesTheLatestTrigger) {
    BindStateTrigger<T1>(root)->ToState<S1>(StateCreationType::AsNew);
    BindStateTrigger<T2>(root)->ToState<S2>(StateCreationType::AsNew);
    dispatcher->DispatchHistoryStepBack(true);  // empty, no parent: nothing
    dispatcher->Dispatch<T1>();
    dispatcher->Dispatch<T2>();
    // Repeats T2, the latest entry, and does not return to T1. The repeat is itself recorded, so
    // the history grows to three entries and a third state instance is made.
    dispatcher->DispatchHistoryStepBack(false);
    EXPECT_THAT(History(dispatcher), ElementsAre("T1", "T2", "T2"));
    EXPECT_EQ(journal->log.back(), "S2#3.Enter(prev=S2,trigger)");
}

TEST_F(AsyncStateMachineTest, SubContainersHaveTheirOwnMachineAndFallBackToTheParent) {
    BindStateTrigger<T1>(root)->ToState<S1>(StateCreationType::AsNew);
    // The installer ran on the root alone, yet the child resolves a dispatcher and a machine of
    // its own.
    auto child = root.CreateSubContainer();
    child->Start();
    auto childDispatcher = child->Resolve<IStateTriggerDispatcher>();
    auto childMachine = std::dynamic_pointer_cast<AsyncStateMachine>(child->Resolve<IAsyncStateMachine>());
    ASSERT_NE(childMachine, machine);
    BindStateTrigger<T2>(*child)->ToState<S2>(StateCreationType::AsNew);

    childDispatcher->Dispatch<T1>();  // bound only in the parent
    // The chain runs on the machine that holds the binding, so the parent changes state and the
    // child's machine stays empty. The history entry stays with the dispatcher that was called.
    EXPECT_NE(std::dynamic_pointer_cast<S1>(machine->CurrentState()), nullptr);
    EXPECT_EQ(childMachine->CurrentState(), nullptr);
    EXPECT_THAT(History(childDispatcher), ElementsAre("T1"));
    EXPECT_TRUE(History(dispatcher).empty());

    childDispatcher->Dispatch<T2>();
    EXPECT_NE(std::dynamic_pointer_cast<S2>(childMachine->CurrentState()), nullptr);

    // A trigger the root does not know either: asserted with the root machine's id, and kept on the history.
    try {
        childDispatcher->Dispatch<Unbound>();
        FAIL();
    } catch (const engine::di::AssertException& e) {
        // The id is that of the root's machine because the lookup climbs from the child and fails
        // at the top.
        EXPECT_EQ(std::string(e.what()),
                  "Assert hit! Trigger Unbound type not registered in State machine " + machine->Guid());
    }
    EXPECT_THAT(History(childDispatcher), ElementsAre("T1", "T2", "Unbound"));
    // The usual text form of a GUID has 36 characters with hyphens, and index 14 holds the version
    // digit, 4 for a random one.
    EXPECT_EQ(machine->Guid().size(), 36u);
    EXPECT_EQ(machine->Guid()[14], '4');

    // Step back with an empty history climbs to the parent.
    auto grandchild = child->CreateSubContainer();
    // With false the empty history ends the step here and the child is left alone; with true, as
    // below, the request goes on to the parent.
    grandchild->Resolve<IStateTriggerDispatcher>()->DispatchHistoryStepBack(false);
    EXPECT_THAT(History(childDispatcher), ElementsAre("T1", "T2", "Unbound"));
    EXPECT_THROW(grandchild->Resolve<IStateTriggerDispatcher>()->DispatchHistoryStepBack(true),
                 engine::di::AssertException);  // the child re-dispatches its latest trigger, Unbound
    // The trigger is recorded before its binding is looked up, so the failed repeat adds a second
    // Unbound.
    EXPECT_THAT(History(childDispatcher), ElementsAre("T1", "T2", "Unbound", "Unbound"));
}

TEST_F(AsyncStateMachineTest, TriggersMatchByExactClass) {
    BindStateTrigger<T1>(root)->ToState<S1>(StateCreationType::AsNew);
    EXPECT_THROW(dispatcher->Dispatch<T1Sub>(), engine::di::AssertException);
}

TEST_F(AsyncStateMachineTest, DisposeStopsARunningChainAndDispatchesAreIgnored) {
    BindStateTrigger<T1>(root)->ToState<S1>(StateCreationType::AsNew);
    BindStateTrigger<T2>(root)->ThruState<PassA>(StateCreationType::AsNew).ToState<S2>(StateCreationType::AsNew);
    dispatcher->Dispatch<T1>();
    auto hold = journal->holdThru = std::make_shared<TaskCompletionSource<void>>();
    dispatcher->Dispatch<T2>();
    dispatcher->Dispose();
    EXPECT_TRUE(machine->IsDisposed());
    // PassA's wait ends normally, but the disposed machine does not go on to the target of the
    // chain.
    hold->TrySetResult();
    EXPECT_EQ(journal->log.back(), "A.Thru(prev=S1,trigger)");  // S2 never created

    // Cleared so that the next check shows more than an ignored trigger: after Dispose the
    // dispatcher does not even construct one.
    T1::made = 0;
    dispatcher->Dispatch<T1>();
    EXPECT_EQ(T1::made, 0);
    EXPECT_THAT(History(dispatcher), ElementsAre("T1", "T2"));
    // Straight to the disposed machine: its bindings are gone.
    EXPECT_THROW(machine->EnterStateBeTriggerType(std::make_shared<T1>()), engine::di::AssertException);
}

TEST_F(AsyncStateMachineTest, BinderListsAreSharedWithTheBinding) {
    auto binder = BindStateTrigger<T2>(root);
    binder->ThruState<PassA>(StateCreationType::AsNew).ToState<S2>(StateCreationType::AsNew);
    // Added after ToState and still effective, since the binder and the registered binding use the
    // same list. PassB runs after PassA because the list keeps its order.
    binder->ThruState<PassB>(StateCreationType::AsNew);  // lengthens the registered chain
    dispatcher->Dispatch<T2>();
    EXPECT_THAT(journal->log, ElementsAre("A.Thru(prev=,trigger)", "B.Thru(prev=PassA,trigger)", "S2#1.ctor",
                                          "S2#1.Enter(prev=PassB,trigger)"));
    journal->log.clear();
    // Empties the shared list but leaves the binding and its target, so the next S2 sees S2 as its
    // previous class and no passage.
    binder->Dispose();  // the binding now goes straight to its target
    dispatcher->Dispatch<T2>();
    EXPECT_THAT(journal->log, ElementsAre("S2#1.Exit", "S2#2.ctor", "S2#2.Enter(prev=S2,trigger)"));

    try {
        // ToState is the call that registers the trigger, and T2 is still registered after the
        // binder's Dispose, so a second call is refused as a duplicate key.
        binder->ToState<S2>(StateCreationType::AsNew);
        FAIL();
    } catch (const engine::ArgumentException& e) {
        EXPECT_THAT(e.what(), HasSubstr("An item with the same key has already been added. Key: asm_test.T2"));
    }
}

TEST_F(AsyncStateMachineTest, AFailingChainIsReportedAndTheNextOneRuns) {
    BindStateTrigger<T1>(root)->ToState<S1>(StateCreationType::AsNew);
    BindStateTrigger<T2>(root)->ToState<S2>(StateCreationType::AsNew);
    dispatcher->Dispatch<T1>();
    journal->throwInExit = true;
    dispatcher->Dispatch<T2>();  // the error does not reach the caller
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "System.InvalidOperationException: exit failed");
    // Exit failed before S2 was created, so the machine still holds S1 and a later dispatch starts
    // from there.
    EXPECT_NE(std::dynamic_pointer_cast<S1>(machine->CurrentState()), nullptr);
    journal->throwInExit = false;
    dispatcher->Dispatch<T2>();
    // Shows that a failed chain does not block the queue: the same trigger now completes.
    EXPECT_NE(std::dynamic_pointer_cast<S2>(machine->CurrentState()), nullptr);
}

TEST_F(AsyncStateMachineTest, InstallerAssertsASingleMachineBinding) {
    engine::di::Container c;
    // Binding the concrete class by hand is what the installer's check looks for.
    c.Bind<AsyncStateMachine>().To<AsyncStateMachine>().AsSingle();
    try {
        c.Install<AsyncStateMachineInstaller>();
        FAIL();
    } catch (const engine::di::AssertException& e) {
        EXPECT_STREQ(e.what(),
                     "Assert hit! Detected multiple ContextStateMachine bindings.  StateMachineInstaller should only "
                     "be installed once");
    }
    // The machine is bound behind its interfaces only, so a second run does not trip the assertion.
    engine::di::Container twice;
    twice.Install<AsyncStateMachineInstaller>();
    EXPECT_NO_THROW(twice.Install<AsyncStateMachineInstaller>());
}

TEST_F(AsyncStateMachineTest, ContainerShutdownDisposesDispatcherAndMachine) {
    BindStateTrigger<T1>(root)->ToState<S1>(StateCreationType::AsNew);
    // The fixture's own pointers keep both objects alive after the container is gone, so their
    // flags can still be read.
    root.Dispose();
    EXPECT_TRUE(machine->IsDisposed());
    EXPECT_TRUE(dispatcher->IsDisposed());
}

}  // namespace asm_test
