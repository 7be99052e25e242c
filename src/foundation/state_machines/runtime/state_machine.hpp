/*
 * Runs a state graph from a per-class table of triggers. The public Start, Fire and Stop wrap an
 * internal coroutine in Serialized, which queues it behind the running one; Fire then looks up the
 * target from the class of CurrentState, and Enter exits the old object before creating the new
 * one. CurrentState is shared by these steps and by Dispose, which does not queue, so the exit
 * path checks it again after its awaits. Configure the classes and the initial state first, then
 * Start, then Fire; a started machine needs Stop before another Start.
 */
#pragma once
// StateMachine<TTrigger>: states are classes made by the container; a configuration per state class maps
// triggers to target classes. Firing a trigger exits the current state (hooks, OnExit, hooks, Dispose),
// creates the target through the factory and enters it (hooks, OnEnter, hooks, state-changed callbacks),
// awaiting each step in turn.
//
// Operations that return a Task deliver their errors through it. Start, Fire and Stop are serialised: one
// issued while another is running starts after it has finished, so no state is exited or disposed twice. A
// state that has been disposed (by an exit or by Dispose) is never current again: after such a failure the
// machine has no current state.
// The token given to an operation is handed unchanged to every hook and state call; the machine never
// cancels. The machine must outlive the operations it is running. Thread: main thread.
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/exceptions.hpp"
#include "engine/core/type_name.hpp"
#include "engine/di/deps.hpp"
#include "engine/di/disposable.hpp"
#include "engine/tasks/task_completion_source.hpp"
#include "foundation/logging/i_logger.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"
#include "foundation/state_machines/enum_name.hpp"
#include "foundation/state_machines/runtime/i_state.hpp"
#include "foundation/state_machines/runtime/runtime_state_machine_exception.hpp"
#include "foundation/state_machines/runtime/state_factory.hpp"
#include "foundation/state_machines/runtime/state_machine_hook.hpp"
#include "foundation/state_machines/runtime/state_type.hpp"
#include "foundation/state_machines/runtime_type_name.hpp"

namespace tessaline::foundation::state_machines::runtime {

// The open-generic family of StateMachine<TTrigger> (bound by RuntimeStateMachineInstaller).
struct StateMachineFamily {};

using StateChangedCallback = std::function<void(const std::shared_ptr<IState>&)>;

template <class TTrigger>
class StateMachine final : public IStateMachine, public virtual engine::di::IDisposable {
    static_assert(std::is_enum_v<TTrigger>, "the trigger type of a state machine is an enumeration");

public:
    using OpenGenericFamily = StateMachineFamily;
    using Dependencies = engine::di::Deps<IStateFactory, logging::ILogger>;

    class StateConfiguration {
    public:
        explicit StateConfiguration(StateType owner) : _owner(std::move(owner)) {}

        // trigger leads from this configuration's class to T. ArgumentException when the trigger is already
        // recorded here.
        template <class T>
        StateConfiguration& AllowTransition(TTrigger trigger) {
            // Checked first because emplace on an existing key would silently keep the old target.
            if (_stateTypeByTrigger.count(trigger))
                throw engine::ArgumentException("State '" + engine::ShortTypeName<T>() +
                                                "' is already configured for '" + TriggerText(trigger) + "' trigger.");
            _stateTypeByTrigger.emplace(trigger, StateType::Of<T>());
            return *this;
        }

        // On false, stateType is left as the caller passed it.
        bool TryGetTargetStateType(TTrigger trigger, StateType& stateType) const {
            auto it = _stateTypeByTrigger.find(trigger);
            if (it == _stateTypeByTrigger.end()) return false;
            stateType = it->second;
            return true;
        }

    private:
        StateType _owner;
        std::map<TTrigger, StateType> _stateTypeByTrigger;
    };

    // A null logger is replaced by the log manager's logger for this class, while a null factory
    // is refused. The check reads _factory because the parameter has already been moved from.
    StateMachine(std::shared_ptr<IStateFactory> plainClassFactory, std::shared_ptr<logging::ILogger> logger)
        : _factory(std::move(plainClassFactory)),
          _logger(logger ? std::move(logger) : logging::LogManager::GetLogger<StateMachine>()) {
        if (!_factory) throw engine::ArgumentNullException("plainClassFactory");
    }

    // Queued operations capture this, so the machine must stay one object at one address.
    StateMachine(const StateMachine&) = delete;
    StateMachine& operator=(const StateMachine&) = delete;

    // Also makes the configuration for T, so a Fire from the initial state with no transitions
    // reports the missing trigger, not a missing configuration. A later call replaces the initial
    // class but keeps the earlier configuration.
    template <class T>
    StateMachine& SetInitialState() {
        Configure<T>();
        _initialStateType = StateType::Of<T>();
        return *this;
    }

    // The configuration of class T, made empty on first use.
    template <class T>
    StateConfiguration& Configure() {
        // The returned reference stays valid while other classes are configured, because an
        // unordered_map does not move its elements when it grows.
        auto it = _configurations.find(typeid(T));
        if (it == _configurations.end())
            it = _configurations.emplace(std::type_index(typeid(T)), StateConfiguration(StateType::Of<T>())).first;
        return it->second;
    }

    Task<void> Start(CancellationToken token = {}) {
        return Serialized([this, token]() { return StartInternal(token); });
    }
    // The payload is held in a std::function, so TPayload must be copyable. A lone
    // CancellationToken argument picks the plain overload above, since a non-template wins an
    // equal match.
    template <class TPayload>
    Task<void> Start(TPayload payload, CancellationToken token = {}) {
        return Serialized([this, payload, token]() { return StartInternal<TPayload>(payload, token); });
    }
    Task<void> Stop(CancellationToken token = {}) {
        return Serialized([this, token]() { return StopInternal(token); });
    }
    Task<void> Fire(TTrigger trigger, CancellationToken token = {}) {
        return Serialized([this, trigger, token]() { return FireInternal(trigger, token); });
    }
    // TPayload is deduced from the argument and must match the state's interface exactly: a
    // payload of 5 looks for IPayloadedState<int>, and a state taking long is rejected with
    // InvalidCastException.
    template <class TPayload>
    Task<void> Fire(TTrigger trigger, TPayload payload, CancellationToken token = {}) {
        return Serialized(
            [this, trigger, payload, token]() { return FireInternal<TPayload>(trigger, payload, token); });
    }

    // InvalidOperationException when this hook object is already added.
    void AddHook(std::shared_ptr<IStateMachineHook> hook) {
        if (!hook) throw engine::ArgumentNullException("hook");
        // Compares pointers, so two hooks of the same class can both be attached.
        for (const auto& h : _hooks)
            if (h == hook)
                throw engine::InvalidOperationException("This hook already attached to the state machine " +
                                                        RuntimeFullTypeName(typeid(*hook)));
        _hooks.push_back(std::move(hook));
        ++_hooksVersion;
    }
    void RemoveHook(const std::shared_ptr<IStateMachineHook>& hook) {
        for (auto it = _hooks.begin(); it != _hooks.end(); ++it) {
            if (*it == hook) {
                _hooks.erase(it);
                // The new version makes a hook round in progress fail. Returning at once is
                // enough, since AddHook admits no duplicates, and needed, since erase invalidates
                // the iterator.
                ++_hooksVersion;
                return;
            }
        }
    }

    // Callbacks are told every completed entry, in subscription order. A callback is identified by its
    // pointer; unsubscribing removes its most recent registration.
    void SubscribeOnStateChanged(std::shared_ptr<StateChangedCallback> callback) {
        // Only the pointer is checked; an empty std::function inside it throws
        // std::bad_function_call when the next entry is announced.
        if (!callback) throw engine::ArgumentNullException("callback");
        _onStateChanged.push_back(std::move(callback));
    }
    void UnsubscribeOnStateChanged(const std::shared_ptr<StateChangedCallback>& callback) {
        for (auto it = _onStateChanged.rbegin(); it != _onStateChanged.rend(); ++it) {
            if (*it == callback) {
                // base() of a reverse iterator points one past its element, hence the step. With
                // [a, b, a], removing a matches index 2, std::next(it).base() is index 2, and [a,
                // b] remains.
                _onStateChanged.erase(std::next(it).base());
                return;
            }
        }
    }

    // Disposes the current state (no exit, no hooks, no callbacks) and forgets it; the configuration, hooks,
    // callbacks and the started flag remain.
    void Dispose() override {
        // Cleared before the call, so the state is no longer current even if its Dispose throws.
        // As the started flag stays set, Fire and Start both throw afterwards until Stop clears
        // it.
        if (auto state = std::exchange(CurrentState, nullptr)) state->Dispose();
    }

private:
    // A value that EnumValueName cannot name leaves nothing after the dot.
    static std::string TriggerText(TTrigger trigger) {
        return engine::ShortTypeName<TTrigger>() + "." + EnumValueName(trigger);
    }
    static std::string MachineName() { return "StateMachine"; }

    enum class HookStep { BeforeEnter, AfterEnter, BeforeExit, AfterExit };

    // Runs op after every operation issued before it has finished.
    Task<void> Serialized(std::function<Task<void>()> op) {
        // A state or hook that awaits an operation of its own machine from inside a running one
        // waits for itself forever, because the queued turn comes only after the running operation
        // ends.
        if (_busy) {
            Task<void> turn;
            {
                engine::tasks::TaskCompletionSource<void> source;
                turn = source.GetTask();
                _waiting.push_back(source);
            }
            co_await turn;
        }
        _busy = true;
        std::exception_ptr error;
        try {
            Task<void> running = op();
            co_await running;
        } catch (...) {
            // The error is kept until the turn has been passed on, so a failed operation does not
            // block those behind it.
            error = std::current_exception();
        }
        PassTurn();
        if (error) std::rethrow_exception(error);
    }

    // _busy stays true while a turn is handed over, so a newly issued operation queues instead of
    // overtaking. With A running and B and C waiting, A's end wakes B, B's end wakes C, and C's
    // end finds the queue empty and clears _busy.
    void PassTurn() {
        if (_waiting.empty()) {
            _busy = false;
            return;
        }
        engine::tasks::TaskCompletionSource<void> next = _waiting.front();
        // Removed before it is completed, so a waiter that resumes at once and reaches PassTurn
        // itself does not find its own entry.
        _waiting.pop_front();
        next.TrySetResult();
    }

    Task<void> StartInternal(CancellationToken token) {
        // Checked when the turn comes, not when Start is called, so a Start issued right after a
        // Stop succeeds once that Stop has completed.
        CheckNotStarted();
        logging::LogDebug(_logger, "State machine with trigger type: {0} has been started", "TTrigger");
        StateType initial = _initialStateType;
        // Set before entering, so a failed entry still counts as started and needs Stop before a
        // retry.
        _isStarted = true;
        co_await Enter(initial, token);
    }
    template <class TPayload>
    Task<void> StartInternal(TPayload payload, CancellationToken token) {
        CheckNotStarted();
        logging::LogDebug(_logger, "State machine with trigger type: {0} has been started", "TTrigger");
        StateType initial = _initialStateType;
        _isStarted = true;
        co_await Enter<TPayload>(initial, std::move(payload), token);
    }

    void CheckNotStarted() const {
        if (_isStarted) throw RuntimeStateMachineException("'" + MachineName() + "' is already started.");
    }

    Task<void> StopInternal(CancellationToken token) {
        // The empty target tells the exit hooks that no state follows. If the exit throws, the
        // started flag stays set.
        co_await ExitCurrentState(StateType(), token);
        CurrentState = nullptr;
        _isStarted = false;
    }

    Task<void> FireInternal(TTrigger trigger, CancellationToken token) {
        // Resolved before anything is exited, so a bad trigger leaves the current state in place.
        // With two Fires issued in a row, the second is looked up in the configuration of the
        // state the first one entered.
        StateType target = VerifyAndReturnStateType(trigger);
        if (target.IsEmpty()) co_return;
        LogTransition(target);
        co_await Enter(target, token);
    }
    template <class TPayload>
    Task<void> FireInternal(TTrigger trigger, TPayload payload, CancellationToken token) {
        StateType target = VerifyAndReturnStateType(trigger);
        if (target.IsEmpty()) co_return;
        LogTransition(target);
        co_await Enter<TPayload>(target, std::move(payload), token);
    }

    void LogTransition(const StateType& target) {
        logging::LogDebug(_logger, "For state machine with trigger type: {0} triggered transition to the state: {1}",
                          "TTrigger", target.ShortName());
    }

    StateType VerifyAndReturnStateType(TTrigger trigger) const {
        if (!CurrentState)
            throw RuntimeStateMachineException("State Machine '" + MachineName() +
                                               "' is not initialized. Use 'Start' method");
        // Uses the object's actual class. When the container binds a contract to a derived class,
        // the transitions must be configured for that class, not for the contract.
        const std::type_info& currentClass = typeid(*CurrentState);
        auto it = _configurations.find(std::type_index(currentClass));
        if (it == _configurations.end())
            throw engine::ArgumentException("State Machine '" + MachineName() + "' has no configuration for '" +
                                            RuntimeShortTypeName(currentClass) + "' state.");
        StateType target;
        if (!it->second.TryGetTargetStateType(trigger, target))
            throw engine::ArgumentException("State '" + RuntimeShortTypeName(currentClass) +
                                            "' is not configured for '" + TriggerText(trigger) + "' trigger.");
        return target;
    }

    // Parameters are taken by value because the coroutine outlives the caller's expression across
    // its awaits.
    Task<void> Enter(StateType stateType, CancellationToken token) {
        co_await ExitCurrentState(stateType, token);
        CurrentState = _factory->Create(stateType);
        // A state derived from StateBase<TPayload> passes this cast too, and its plain OnEnter
        // does nothing.
        auto pure = std::dynamic_pointer_cast<IPureState>(CurrentState);
        if (!pure) throw CastError(*CurrentState, engine::FullTypeName<IPureState>());
        co_await NotifyHooks(HookStep::BeforeEnter, stateType, StateType(), token);
        co_await pure->OnEnter(token);
        co_await NotifyHooks(HookStep::AfterEnter, stateType, StateType(), token);
        NotifyStateChanged();
    }

    template <class TPayload>
    Task<void> Enter(StateType stateType, TPayload payload, CancellationToken token) {
        co_await ExitCurrentState(stateType, token);
        std::shared_ptr<IState> created = _factory->Create(stateType);
        // Cast before the object becomes current: on a mismatch the old state is already gone, so
        // the machine is left without a current state.
        auto payloaded = std::dynamic_pointer_cast<IPayloadedState<TPayload>>(created);
        if (!payloaded) throw CastError(*created, engine::FullTypeName<IPayloadedState<TPayload>>());
        CurrentState = created;
        co_await NotifyHooks(HookStep::BeforeEnter, stateType, StateType(), token);
        co_await payloaded->OnEnter(std::move(payload), token);
        co_await NotifyHooks(HookStep::AfterEnter, stateType, StateType(), token);
        NotifyStateChanged();
    }

    // The exited state is disposed and stops being current, so a later failure cannot leave it in place.
    Task<void> ExitCurrentState(StateType targetType, CancellationToken token) {
        if (!CurrentState) co_return;
        // Keeps the object alive through the awaits even if Dispose drops CurrentState. If OnExit
        // or a hook throws, the state is not disposed here.
        std::shared_ptr<IState> current = CurrentState;
        StateType currentType = StateType::OfRuntime(typeid(*current));
        co_await NotifyHooks(HookStep::BeforeExit, currentType, targetType, token);
        co_await current->OnExit(token);
        co_await NotifyHooks(HookStep::AfterExit, currentType, targetType, token);
        // The machine's Dispose may have disposed and dropped it meanwhile.
        if (CurrentState != current) co_return;
        // Cleared first, so a throwing Dispose cannot leave a disposed state current.
        CurrentState = nullptr;
        current->Dispose();
    }

    // For the enter steps first is the entered class and second is unused; for the exit steps they
    // are the exited class and the target.
    Task<void> NotifyHooks(HookStep step, StateType first, StateType second, CancellationToken token) {
        const uint64_t version = _hooksVersion;
        for (size_t i = 0; i < _hooks.size(); ++i) {
            // The copy keeps the hook alive if it is removed while it runs.
            std::shared_ptr<IStateMachineHook> hook = _hooks[i];
            switch (step) {
                case HookStep::BeforeEnter:
                    co_await hook->OnBeforeEnter(HookEnterPayload(first), token);
                    break;
                case HookStep::AfterEnter:
                    co_await hook->OnAfterEnter(HookEnterPayload(first), token);
                    break;
                case HookStep::BeforeExit:
                    co_await hook->OnBeforeExit(HookExitPayload(first, second), token);
                    break;
                case HookStep::AfterExit:
                    co_await hook->OnAfterExit(HookExitPayload(first, second), token);
                    break;
            }
            // Checked after each hook, the last included, so adding or removing a hook during a
            // round fails the whole operation. After AfterEnter the new state stays current, but
            // the callbacks are not told.
            if (_hooksVersion != version)
                throw engine::InvalidOperationException(
                    "Collection was modified; enumeration operation may not execute.");
        }
    }

    void NotifyStateChanged() {
        if (_onStateChanged.empty()) return;
        // Callbacks may subscribe or unsubscribe while running; the change counts from the next
        // entry. One that throws stops the rest and fails the operation, with the state still
        // entered.
        const auto callbacks = _onStateChanged;  // the list in force now
        const std::shared_ptr<IState> state = CurrentState;
        for (const auto& callback : callbacks) (*callback)(state);
    }

    static engine::InvalidCastException CastError(const IState& object, const std::string& target) {
        return engine::InvalidCastException("Unable to cast object of type '" + RuntimeFullTypeName(typeid(object)) +
                                            "' to type '" + target + "'.");
    }

    std::unordered_map<std::type_index, StateConfiguration> _configurations;
    std::shared_ptr<IStateFactory> _factory;
    std::shared_ptr<logging::ILogger> _logger;
    std::vector<std::shared_ptr<IStateMachineHook>> _hooks;
    // Raised by each successful AddHook and RemoveHook, and compared by NotifyHooks.
    uint64_t _hooksVersion = 0;
    StateType _initialStateType;
    bool _isStarted = false;
    std::vector<std::shared_ptr<StateChangedCallback>> _onStateChanged;
    // Null before the first entry, between an exit and the next creation, and after Stop or
    // Dispose.
    std::shared_ptr<IState> CurrentState;

    bool _busy = false;
    // Operations waiting for their turn, oldest first; it is filled only while _busy is true.
    std::deque<engine::tasks::TaskCompletionSource<void>> _waiting;
};

}  // namespace tessaline::foundation::state_machines::runtime
