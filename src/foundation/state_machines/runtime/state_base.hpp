#pragma once
// StateBase<> is a plain state; StateBase<TPayload> is also a pure state whose plain OnEnter does nothing.
#include "foundation/state_machines/runtime/i_state.hpp"

namespace tessaline::foundation::state_machines::runtime {

template <class TPayload = void>
class StateBase;

template <>
class StateBase<void> : public virtual IPureState {
public:
    Task<void> OnEnter(CancellationToken token) override = 0;
    Task<void> OnExit(CancellationToken token) override = 0;
    void Dispose() override = 0;
};

template <class TPayload>
class StateBase : public StateBase<void>, public virtual IPayloadedState<TPayload> {
public:
    Task<void> OnEnter(CancellationToken) final { return engine::tasks::CompletedTask(); }
    Task<void> OnEnter(TPayload payload, CancellationToken token) override = 0;
};

}  // namespace tessaline::foundation::state_machines::runtime
