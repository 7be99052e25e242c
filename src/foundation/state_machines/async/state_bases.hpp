#pragma once
#include <memory>

#include "engine/di/disposable.hpp"
#include "engine/tasks/task.hpp"
#include "foundation/state_machines/async/state_contracts.hpp"

namespace tessaline::foundation::state_machines::async {

template <class TTrigger>
class BaseTriggerableState : public virtual ITriggerableState<TTrigger> {
public:
    void SetupExternalInfo(std::shared_ptr<TTrigger> trigger, StateClass previousStateType) final {
        PrevStateType = std::move(previousStateType);
        TriggerInfo = std::move(trigger);
    }

protected:
    std::shared_ptr<TTrigger> TriggerInfo;  // the trigger that led here
    StateClass PrevStateType;               // the state or transition state before; empty for the first one
};

template <class TTrigger>
class BaseGameState : public BaseTriggerableState<TTrigger>,
                      public virtual IState<TTrigger>,
                      public virtual engine::di::IDisposable {
public:
    void Enter() override = 0;
    Task<void> Exit(CancellationToken) override { return engine::tasks::CompletedTask(); }
    void Dispose() override {}
};

// Passed through on the way to a target state; never current.
template <class TTrigger>
class TransitionState : public BaseTriggerableState<TTrigger>, public virtual ITransitionState<TTrigger> {
public:
    Task<void> Thru(CancellationToken cancellationToken) override = 0;
};

}  // namespace tessaline::foundation::state_machines::async
