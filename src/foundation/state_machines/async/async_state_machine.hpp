#pragma once
// AsyncStateMachine: a trigger's exact class selects a binding; the binding's chain exits the current state,
// passes through its transition states in order and enters its target state, which becomes current.
//
// A trigger whose class is not bound here goes to the machine of the parent container. Chains run as
// fire-and-forget tasks: EnterStateBeTriggerType returns when the chain first has to wait, and a chain whose
// steps all finish at once is complete when it returns. A trigger that arrives while a chain is running is
// queued and its chain starts once the running one has settled (finished or failed), so chains never
// interleave. An error inside a chain ends that chain and goes to the task library's unobserved-error
// handler; queued chains still run. Dispose forgets the bindings and the queue; a running chain stops at its
// next step boundary. A chain suspended when the machine is destroyed touches nothing of it when it resumes.
// Thread: main thread.
#include <deque>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <utility>

#include "engine/di/deps.hpp"
#include "engine/di/disposable.hpp"
#include "engine/tasks/cancellation.hpp"
#include "engine/tasks/task.hpp"
#include "foundation/state_machines/async/base_state_trigger.hpp"
#include "foundation/state_machines/async/state_bind_info.hpp"
#include "foundation/state_machines/async/state_contracts.hpp"

namespace tessaline::foundation::state_machines::async {

class IAsyncStateMachine : public virtual engine::di::IDisposable {
public:
    // ArgumentException when the trigger class is already bound in this machine.
    virtual void AddStateInfo(StateBindInfo info) = 0;
    // Throws engine::di::AssertException when neither this machine nor an ancestor binds the trigger's class.
    virtual void EnterStateBeTriggerType(std::shared_ptr<BaseStateTrigger> trigger) = 0;
};

class AsyncStateMachine final : public IAsyncStateMachine {
public:
    using Dependencies = engine::di::Deps<engine::di::OptionalParent<IAsyncStateMachine>>;
    explicit AsyncStateMachine(std::shared_ptr<IAsyncStateMachine> parentStateMachine);
    ~AsyncStateMachine() override;

    void AddStateInfo(StateBindInfo info) override;
    void EnterStateBeTriggerType(std::shared_ptr<BaseStateTrigger> trigger) override;
    void Dispose() override;

    // Observation.
    const std::string& Guid() const { return _guid; }
    std::shared_ptr<IBaseState> CurrentState() const { return _current_state; }
    std::shared_ptr<ITransitionState<>> CurrentTransitionState() const { return _current_transition_state; }
    bool IsDisposed() const { return _is_disposed; }

private:
    struct Pending {
        StateBindInfo info;
        std::shared_ptr<BaseStateTrigger> trigger;
    };

    Task<void> RunQueue();
    Task<void> RunChain(StateBindInfo info, std::shared_ptr<BaseStateTrigger> trigger);

    std::shared_ptr<IAsyncStateMachine> _parent_state_machine;
    std::unordered_map<std::type_index, StateBindInfo> _states_info;
    std::string _guid;
    std::shared_ptr<IBaseState> _current_state;
    std::shared_ptr<ITransitionState<>> _current_transition_state;
    std::shared_ptr<IAbstractState> _prev_state;
    engine::tasks::CancellationTokenSource _cancellation_token;
    bool _is_disposed = false;

    std::deque<Pending> _queue;
    bool _running = false;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace tessaline::foundation::state_machines::async
