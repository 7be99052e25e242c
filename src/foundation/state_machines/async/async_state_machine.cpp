/*
 * Runs state changes one at a time: a trigger is looked up by its class, paired with a copy of its
 * binding and queued, and one RunQueue coroutine drains the queue by awaiting a RunChain for each
 * entry. Both coroutines hold the shared _alive flag, which can outlive the machine, and test it
 * after a wait before touching members. Destroyed and disposed are separate conditions: a disposed
 * machine still exists, so its members may be read.
 */
#include "foundation/state_machines/async/async_state_machine.hpp"

#include "engine/core/exceptions.hpp"
#include "engine/di/di_exceptions.hpp"
#include "foundation/state_machines/runtime_type_name.hpp"
#include "platform/crypto/uuid.hpp"

namespace tessaline::foundation::state_machines::async {

AsyncStateMachine::AsyncStateMachine(std::shared_ptr<IAsyncStateMachine> parentStateMachine)
    : _parent_state_machine(std::move(parentStateMachine)), _guid(platform::crypto::Uuid::V4().ToString()) {}

AsyncStateMachine::~AsyncStateMachine() { *_alive = false; }

void AsyncStateMachine::AddStateInfo(StateBindInfo info) {
    if (_states_info.count(info.trigger_type))
        throw engine::ArgumentException("An item with the same key has already been added. Key: " +
                                        RuntimeFullTypeName(info.trigger_type));
    _states_info.emplace(info.trigger_type, std::move(info));
}

void AsyncStateMachine::EnterStateBeTriggerType(std::shared_ptr<BaseStateTrigger> trigger) {
    if (!trigger) throw engine::ArgumentNullException("trigger");
    // Dereferencing gives the runtime class, so an object of a class derived from a bound trigger
    // does not match the base's binding.
    const std::type_info& triggerClass = typeid(*trigger);
    auto it = _states_info.find(std::type_index(triggerClass));
    if (it == _states_info.end() && _parent_state_machine) {
        _parent_state_machine->EnterStateBeTriggerType(std::move(trigger));
        return;
    }
    engine::di::Assert(it != _states_info.end(), "Trigger " + RuntimeShortTypeName(triggerClass) +
                                                     " type not registered in State machine " + _guid);
    _queue.push_back(Pending{it->second, std::move(trigger)});
    // A trigger raised inside a state's Enter finds _running true and is only queued; RunQueue
    // takes it once the current chain ends.
    if (!_running) RunQueue().Forget();
}

Task<void> AsyncStateMachine::RunQueue() {
    _running = true;
    std::shared_ptr<bool> alive = _alive;
    // The flag is tested first because _queue is a member and goes away with the machine.
    while (*alive && !_queue.empty()) {
        Pending next = std::move(_queue.front());
        _queue.pop_front();
        Task<void> chain = RunChain(std::move(next.info), std::move(next.trigger));
        try {
            co_await chain;
        } catch (...) {
            engine::tasks::ReportUnobservedError(std::current_exception());
            if (*alive) _cancellation_token.Dispose();
        }
    }
    if (*alive) _running = false;
}

Task<void> AsyncStateMachine::RunChain(StateBindInfo info, std::shared_ptr<BaseStateTrigger> trigger) {
    // `alive` guards every resumption: the machine may be destroyed while a step is awaited.
    std::shared_ptr<bool> alive = _alive;
    if (_is_disposed) co_return;
    _cancellation_token = engine::tasks::CancellationTokenSource();  // the old source is disposed, not cancelled
    _prev_state = _current_state;
    if (std::shared_ptr<IBaseState> old = _current_state) {
        co_await old->Exit(_cancellation_token.Token());
        if (!*alive) co_return;
    }
    // The size is read afresh on each pass because the binder shares this list and may lengthen or
    // empty it while a step is awaited.
    for (size_t i = 0; info.thru_resolve_func && i < info.thru_resolve_func->size(); ++i) {
        if (_is_disposed) co_return;
        ThruResolveFunc produce = (*info.thru_resolve_func)[i];
        const StateCreationType creation =
            i < info.thru_state_creations->size() ? (*info.thru_state_creations)[i] : StateCreationType::AsNew;
        // Each step is told its predecessor: going from Menu through FadeOut and Loading to Game,
        // FadeOut receives the class of Menu, Loading that of FadeOut and Game that of Loading.
        std::shared_ptr<ITransitionState<>> transition = produce(trigger, StateClass::OfObject(_prev_state), creation);
        _current_transition_state = transition;
        _prev_state = transition;
        co_await transition->Thru(_cancellation_token.Token());
        if (!*alive) co_return;
    }
    if (_is_disposed) co_return;
    std::shared_ptr<IBaseState> target =
        info.state_enter_resolve_func(trigger, StateClass::OfObject(_prev_state), info.state_creation_type);
    // Set before Enter, so code called from Enter already sees the target through CurrentState. If
    // Enter throws, the target stays current.
    _current_state = target;
    target->Enter();
    // Enter may have destroyed the machine, and the lines below write to members.
    if (!*alive) co_return;
    _current_transition_state = nullptr;
    _cancellation_token.Dispose();
}

void AsyncStateMachine::Dispose() {
    if (_is_disposed) return;
    _is_disposed = true;
    _states_info.clear();
    _queue.clear();
    _cancellation_token.Dispose();
}

}  // namespace tessaline::foundation::state_machines::async
