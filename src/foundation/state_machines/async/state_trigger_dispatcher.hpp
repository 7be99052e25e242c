#pragma once
// The entry point of the async state machine: records every dispatched trigger, then hands it to the machine
// of the same container. Thread: main thread.
#include <memory>
#include <vector>

#include "engine/di/deps.hpp"
#include "engine/di/disposable.hpp"
#include "foundation/state_machines/async/async_state_machine.hpp"
#include "foundation/state_machines/async/base_state_trigger.hpp"

namespace tessaline::foundation::state_machines::async {

class IStateTriggerDispatcher : public virtual engine::di::IDisposable {
public:
    // Nothing when disposed; else pushes the trigger on the history, then asks the machine. The machine's
    // assertion error for an unbound trigger is raised from here, and the trigger stays on the history.
    virtual void Dispatch(std::shared_ptr<BaseStateTrigger> triggerInstance) = 0;
    // Re-dispatches the latest trigger (the history grows by one); with an empty history and
    // includeParentStateMachine, asks the parent dispatcher; otherwise nothing.
    virtual void DispatchHistoryStepBack(bool includeParentStateMachine) = 0;
    virtual bool IsDisposed() const = 0;

    // Creates a TBaseStateTrigger (parameterless) and dispatches it; creates nothing when disposed.
    template <class TBaseStateTrigger>
    void Dispatch() {
        static_assert(std::is_base_of_v<BaseStateTrigger, TBaseStateTrigger>, "a trigger derives BaseStateTrigger");
        if (IsDisposed()) return;
        Dispatch(std::make_shared<TBaseStateTrigger>());
    }
};

class StateTriggerDispatcher final : public IStateTriggerDispatcher {
public:
    using Dependencies =
        engine::di::Deps<engine::di::Local<IAsyncStateMachine>, engine::di::OptionalParent<IStateTriggerDispatcher>>;
    StateTriggerDispatcher(std::shared_ptr<IAsyncStateMachine> asyncStateMachine,
                           std::shared_ptr<IStateTriggerDispatcher> parentStateTriggerDispatcher)
        : _async_state_machine(std::move(asyncStateMachine)),
          _parent_state_trigger_dispatcher(std::move(parentStateTriggerDispatcher)) {}

    using IStateTriggerDispatcher::Dispatch;
    void Dispatch(std::shared_ptr<BaseStateTrigger> triggerInstance) override {
        if (_is_disposed) return;
        _trigger_history.push_back(triggerInstance);
        _async_state_machine->EnterStateBeTriggerType(std::move(triggerInstance));
    }

    void DispatchHistoryStepBack(bool includeParentStateMachine) override {
        if (!_trigger_history.empty()) {
            Dispatch(_trigger_history.back());
        } else if (includeParentStateMachine && _parent_state_trigger_dispatcher) {
            _parent_state_trigger_dispatcher->DispatchHistoryStepBack(true);
        }
    }

    bool IsDisposed() const override { return _is_disposed; }

    void Dispose() override {
        _is_disposed = true;
        _async_state_machine->Dispose();
    }

    // Oldest first; never cleared.
    const std::vector<std::shared_ptr<BaseStateTrigger>>& TriggerHistory() const { return _trigger_history; }

private:
    std::shared_ptr<IAsyncStateMachine> _async_state_machine;
    std::vector<std::shared_ptr<BaseStateTrigger>> _trigger_history;
    std::shared_ptr<IStateTriggerDispatcher> _parent_state_trigger_dispatcher;
    bool _is_disposed = false;
};

}  // namespace tessaline::foundation::state_machines::async
