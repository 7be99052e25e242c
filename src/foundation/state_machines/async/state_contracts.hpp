#pragma once
// State contracts of the async state machine. Interfaces derive virtually so a class may implement several.
#include <memory>

#include "engine/tasks/cancellation.hpp"
#include "engine/tasks/task.hpp"
#include "foundation/state_machines/async/state_class.hpp"

namespace tessaline::foundation::state_machines::async {

using engine::tasks::CancellationToken;
using engine::tasks::Task;

// Common marker of states and transition states.
class IAbstractState {
public:
    virtual ~IAbstractState() = default;
};

class IExitableState {
public:
    virtual ~IExitableState() = default;
    virtual Task<void> Exit(CancellationToken cancellationToken) = 0;
};

// Enter is called and not waited for.
class IEnterableState {
public:
    virtual ~IEnterableState() = default;
    virtual void Enter() = 0;
};

class IBaseState : public virtual IExitableState, public virtual IEnterableState, public virtual IAbstractState {};

template <class TTrigger>
class ITriggerableState {
public:
    virtual ~ITriggerableState() = default;
    virtual void SetupExternalInfo(std::shared_ptr<TTrigger> trigger, StateClass previousStateType) = 0;
};

template <class TTrigger>
class IState : public virtual IBaseState, public virtual ITriggerableState<TTrigger> {};

// ITransitionState<> is passed through with Thru; ITransitionState<TTrigger> also receives the trigger.
template <class TTrigger = void>
class ITransitionState;

template <>
class ITransitionState<void> : public virtual IAbstractState {
public:
    virtual Task<void> Thru(CancellationToken cancellationToken) = 0;
};

template <class TTrigger>
class ITransitionState : public virtual ITransitionState<void>, public virtual ITriggerableState<TTrigger> {};

}  // namespace tessaline::foundation::state_machines::async
