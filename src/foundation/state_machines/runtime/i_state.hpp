#pragma once
// State contracts of the runtime state machine. Interfaces derive virtually so a class may implement several.
#include "engine/di/disposable.hpp"
#include "engine/tasks/cancellation.hpp"
#include "engine/tasks/task.hpp"

namespace tessaline::foundation::state_machines::runtime {

using engine::tasks::CancellationToken;
using engine::tasks::Task;

// Marker of a machine.
class IStateMachine {
public:
    virtual ~IStateMachine() = default;
};

class IState : public virtual engine::di::IDisposable {
public:
    virtual Task<void> OnExit(CancellationToken token) = 0;
};

class IPureState : public virtual IState {
public:
    virtual Task<void> OnEnter(CancellationToken token) = 0;
};

template <class TPayload>
class IPayloadedState : public virtual IState {
public:
    virtual Task<void> OnEnter(TPayload payload, CancellationToken token) = 0;
};

}  // namespace tessaline::foundation::state_machines::runtime
