/*
 * Ties the generic state machine to the application states: it keeps the signal bus and the screen
 * service and injects them into each state as it is created.
 */
#pragma once
#include <memory>

#include "app/states/base_game_state.hpp"
#include "app/states/state_machine.hpp"

namespace tessaline::app::states {

// The application's state machine over the eleven application states; Initialize creates each once.
class AppStateMachine : public StateMachine<BaseGameState> {
public:
    using Dependencies = engine::di::Deps<StateFactory<BaseGameState>, engine::signals::SignalBus, IScreenFlow>;
    AppStateMachine(std::shared_ptr<StateFactory<BaseGameState>> stateFactory,
                    std::shared_ptr<engine::signals::SignalBus> signalBus, std::shared_ptr<IScreenFlow> uiService);

protected:
    // The state gets `this` as a plain pointer, so that it can request the next state without
    // owning the machine.
    void OnStateCreated(BaseGameState& state) override { state.Inject(_signalBus, _uiService, this); }

private:
    std::shared_ptr<engine::signals::SignalBus> _signalBus;
    std::shared_ptr<IScreenFlow> _uiService;
};

}  // namespace tessaline::app::states
