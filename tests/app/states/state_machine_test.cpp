/*
 * Checks how a state machine orders exits and entries, using small states that write a line to a
 * shared journal when they are entered or left. The machine passes the journal to a state through
 * its creation hook, so Initialize has to run before a test touches a state. Tests then switch
 * states and compare the journal with the CurrentState and PreviousState pointers. Optional
 * callbacks on the states let a test ask for another switch in the middle of a running one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/states/i_state.hpp"
#include "app/states/state_machine.hpp"
#include "engine/tasks/scheduler.hpp"
#include "support/engine/engine_driver.hpp"

namespace tessaline::app::states {
namespace {

struct Journal {
    std::vector<std::string> lines;
};

class TestState : public IState {
public:
    // Forget lets Enter return without waiting for the task, so whatever follows the first
    // co_await in OnEnter happens on a later frame.
    void Enter() override { OnEnter().Forget(); }
    void Exit(const std::function<void()>& onExit) override {
        OnExit();
        if (onExit) onExit();
    }
    engine::tasks::Task<void> OnEnter() override {
        journal->lines.push_back("enter " + Name());
        if (onEnter) onEnter();
        // The callback above still belongs to the synchronous part of the entry. Only with this
        // flag does the entry span a frame and write a second line.
        if (waitsOnEnter) {
            co_await engine::tasks::NextFrame();
            journal->lines.push_back("entered " + Name());
        }
    }
    void OnExit() override {
        journal->lines.push_back("exit " + Name());
        if (onExit) onExit();
    }
    virtual std::string Name() const = 0;

    // Null until the machine's OnStateCreated sets it, and OnEnter and OnExit use it unchecked.
    std::shared_ptr<Journal> journal;
    std::function<void()> onEnter;
    std::function<void()> onExit;
    bool waitsOnEnter = false;
};

struct A : TestState {
    std::string Name() const override { return "A"; }
};
struct B : TestState {
    std::string Name() const override { return "B"; }
};
struct C : TestState {
    std::string Name() const override { return "C"; }
};
// A proper TestState that is left out of the machine's StatesOf list, used to test lookups that
// must fail.
struct Unregistered : TestState {
    std::string Name() const override { return "U"; }
};
struct NotAState {};

class Machine : public StateMachine<TestState> {
public:
    Machine(std::shared_ptr<StateFactory<TestState>> factory, std::shared_ptr<Journal> journal)
        : StateMachine(std::move(factory), StatesOf<A, B, C>()), _journal(std::move(journal)) {}

protected:
    // Neither this override nor _journal is reachable while the base constructor runs, so states
    // must be created after construction, which is why Initialize is a separate call.
    void OnStateCreated(TestState& state) override { state.journal = _journal; }

private:
    std::shared_ptr<Journal> _journal;
};

class StateMachineTest : public ::testing::Test {
protected:
    StateMachineTest() {
        // The empty first pointer makes this shared_ptr point at the container member without
        // owning it. The fixture keeps ownership, and since machine is declared after container it
        // is destroyed first.
        auto factory = std::make_shared<StateFactory<TestState>>(
            std::shared_ptr<engine::di::Container>(std::shared_ptr<void>(), &container));
        machine = std::make_shared<Machine>(factory, journal);
        machine->Initialize();
    }
    template <class T>
    std::shared_ptr<T> S() {
        return machine->GetState<T>();
    }

    testing::EngineDriver driver;
    engine::di::Container container;
    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
    std::shared_ptr<Machine> machine;
};

TEST_F(StateMachineTest, RegistersEachStateOnce) {
    EXPECT_EQ(machine->StateCount(), 3u);
    EXPECT_NE(S<A>(), nullptr);
    EXPECT_EQ(S<Unregistered>(), nullptr);
}

TEST_F(StateMachineTest, FirstEnterRunsNoExitAndSetsNoPreviousState) {
    machine->Enter<A>();
    EXPECT_EQ(journal->lines, (std::vector<std::string>{"enter A"}));
    EXPECT_EQ(machine->PreviousState, nullptr);
    EXPECT_EQ(machine->CurrentState, S<A>());
}

TEST_F(StateMachineTest, SwitchExitsTheOldStateBeforeEnteringTheNewOne) {
    S<B>()->waitsOnEnter = true;
    machine->Enter<A>();
    machine->Enter<B>();
    // Current as soon as Enter returns, though B's entry still waits.
    EXPECT_EQ(machine->CurrentState, S<B>());
    EXPECT_EQ(machine->PreviousState, S<A>());
    EXPECT_EQ(journal->lines, (std::vector<std::string>{"enter A", "exit A", "enter B"}));
    // One frame resumes B after its NextFrame wait.
    driver.RunFrames(1);
    EXPECT_EQ(journal->lines.back(), "entered B");
}

TEST_F(StateMachineTest, EnteringTheCurrentStateExitsAndReentersIt) {
    machine->Enter<A>();
    machine->Enter<A>();
    EXPECT_EQ(journal->lines, (std::vector<std::string>{"enter A", "exit A", "enter A"}));
    EXPECT_EQ(machine->PreviousState, S<A>());
}

TEST_F(StateMachineTest, EnterFromAnExitIsQueuedUntilTheSwitchEnds) {
    machine->Enter<A>();
    // The exit of A asks for C while the switch to B is under way. B is still entered first, then
    // the queued request exits B and enters C, which is why PreviousState ends as B and not A.
    S<A>()->onExit = [this] { machine->Enter<C>(); };
    machine->Enter<B>();
    EXPECT_EQ(journal->lines, (std::vector<std::string>{"enter A", "exit A", "enter B", "exit B", "enter C"}));
    EXPECT_EQ(machine->CurrentState, S<C>());
    EXPECT_EQ(machine->PreviousState, S<B>());
}

TEST_F(StateMachineTest, EnterFromTheSynchronousPartOfAnEntryIsQueued) {
    S<A>()->onEnter = [this] { machine->Enter<B>(); };
    machine->Enter<A>();
    EXPECT_EQ(journal->lines, (std::vector<std::string>{"enter A", "exit A", "enter B"}));
    EXPECT_EQ(machine->CurrentState, S<B>());
}

TEST_F(StateMachineTest, UnregisteredStateFailsAfterTheOldStateExited) {
    machine->Enter<A>();
    // The lookup fails after A has exited and PreviousState has been set to A, but before
    // CurrentState changes, so both pointers name A.
    EXPECT_THROW(machine->Enter<Unregistered>(), engine::KeyNotFoundException);
    EXPECT_EQ(journal->lines.back(), "exit A");
    EXPECT_EQ(machine->CurrentState, S<A>());
    EXPECT_EQ(machine->PreviousState, S<A>());
    // The machine is usable afterwards.
    machine->Enter<B>();
    EXPECT_EQ(machine->CurrentState, S<B>());
}

TEST_F(StateMachineTest, PreviousStateAndExit) {
    try {
        machine->EnterPreviousState();
        // ADD_FAILURE records the failure and lets the test go on to the remaining checks.
        ADD_FAILURE() << "no previous state";
    } catch (const engine::InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "Can't exit. There is no previous state to exit to.");
    }
    machine->Enter<A>();
    machine->Enter<B>();
    machine->EnterPreviousState();
    EXPECT_EQ(machine->CurrentState, S<A>());
    // Going back from B leaves PreviousState at A instead of moving it to B, so a second call
    // would not toggle between the two.
    EXPECT_EQ(machine->PreviousState, S<A>());
    machine->Exit();
    EXPECT_EQ(machine->CurrentState, nullptr);
    journal->lines.clear();
    machine->Enter<C>();
    // No exit line appears, because Exit left no current state for the next Enter to leave.
    EXPECT_EQ(journal->lines, (std::vector<std::string>{"enter C"}));
}

TEST_F(StateMachineTest, FactoryRefusesTypesThatAreNotStates) {
    StateFactory<TestState> factory(std::shared_ptr<engine::di::Container>(std::shared_ptr<void>(), &container));
    EXPECT_THROW(factory.Create<NotAState>(), engine::ArgumentException);
    // The base type itself is refused too, not just a type unrelated to it.
    EXPECT_THROW(factory.Create<TestState>(), engine::ArgumentException);
}

}  // namespace
}  // namespace tessaline::app::states
