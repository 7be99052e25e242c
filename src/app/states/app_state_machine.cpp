/*
 * Builds the application's state machine by handing the base class the factory and the fixed list
 * of state types; a new application state has to be added to that list.
 */
#include "app/states/app_state_machine.hpp"

#include "app/bootstrap/initialization_state.hpp"
#include "app/config/config_providers.hpp"
#include "app/save/user.hpp"
#include "app/states/level_play_states.hpp"
#include "app/states/menu_states.hpp"

namespace tessaline::app::states {

// The base is built before _signalBus and _uiService are set, so states, which receive both
// through OnStateCreated, can only be created after construction.
AppStateMachine::AppStateMachine(std::shared_ptr<StateFactory<BaseGameState>> stateFactory,
                                 std::shared_ptr<engine::signals::SignalBus> signalBus,
                                 std::shared_ptr<IScreenFlow> uiService)
    : StateMachine<BaseGameState>(
          std::move(stateFactory),
          StatesOf<bootstrap::InitializationState, MainMenuState, GameplayState, LevelCompleteState,
                   DailyChallengeState, DailyChallengeCompleteState, DailyChallengeSkipState, BonusLevelState,
                   BonusLevelCompleteState, BonusLevelSkipState, TutorialCompletedState>()),
      _signalBus(std::move(signalBus)),
      _uiService(std::move(uiService)) {}

}  // namespace tessaline::app::states
