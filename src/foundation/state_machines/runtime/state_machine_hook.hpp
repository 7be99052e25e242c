#pragma once
#include "foundation/state_machines/runtime/i_state.hpp"
#include "foundation/state_machines/runtime/state_type.hpp"

namespace tessaline::foundation::state_machines::runtime {

class HookEnterPayload {
public:
    explicit HookEnterPayload(StateType targetType) : TargetType(std::move(targetType)) {}
    const StateType TargetType;  // the state class being entered
};

class HookExitPayload {
public:
    HookExitPayload(StateType currentType, StateType targetType)
        : CurrentType(std::move(currentType)), TargetType(std::move(targetType)) {}
    const StateType CurrentType;  // the runtime class of the state being exited
    const StateType TargetType;   // the class the machine is heading for; empty when it stops
};

// Observes every exit and entry; the machine awaits each call before it goes on. A hook must not add or
// remove hooks while it is being notified (that fails the running transition).
class IStateMachineHook {
public:
    virtual ~IStateMachineHook() = default;
    virtual Task<void> OnBeforeEnter(HookEnterPayload payload, CancellationToken token) = 0;
    virtual Task<void> OnAfterEnter(HookEnterPayload payload, CancellationToken token) = 0;
    virtual Task<void> OnBeforeExit(HookExitPayload payload, CancellationToken token) = 0;
    virtual Task<void> OnAfterExit(HookExitPayload payload, CancellationToken token) = 0;
};

}  // namespace tessaline::foundation::state_machines::runtime
