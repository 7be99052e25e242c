#pragma once
#include <functional>
#include <memory>

#include "app/states/i_screen_flow.hpp"
#include "app/states/i_state.hpp"
#include "app/states/state_machine.hpp"
#include "engine/signals/signal_bus.hpp"

namespace tessaline::app::states {

// Base of the application states. Enter starts OnEnter without waiting (its error goes to the unobserved-error
// handler); Exit runs OnExit to its end, then the continuation.
class BaseGameState : public IState {
public:
    void Inject(std::shared_ptr<engine::signals::SignalBus> signalBus, std::shared_ptr<IScreenFlow> uiService,
                StateMachine<BaseGameState>* stateMachine) {
        SignalBus = std::move(signalBus);
        UIService = std::move(uiService);
        StateMachine = stateMachine;
    }

    void Enter() override { OnEnter().Forget(); }
    void Exit(const std::function<void()>& onExit) override {
        OnExit();
        if (onExit) onExit();
    }

protected:
    std::shared_ptr<engine::signals::SignalBus> SignalBus;
    std::shared_ptr<IScreenFlow> UIService;
    // The owning machine; it outlives its states.
    states::StateMachine<BaseGameState>* StateMachine = nullptr;
};

}  // namespace tessaline::app::states
