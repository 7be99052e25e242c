/*
 * Maps a level type to the play state the machine enters.
 */
#include "app/states/level_state_entry.hpp"

#include "app/states/app_state_machine.hpp"
#include "app/states/level_play_states.hpp"

namespace tessaline::app::states {

bool EnterLevelState(AppStateMachine& machine, levels::LevelType type) {
    switch (type) {
        case levels::LevelType::Default:
            machine.Enter<GameplayState>();
            return true;
        case levels::LevelType::DailyChallenge:
            machine.Enter<DailyChallengeState>();
            return true;
        case levels::LevelType::BonusLevel:
            machine.Enter<BonusLevelState>();
            return true;
    }
    // With no default label, a compiler that checks enum switches can point out an unhandled level
    // type, which would end up here.
    return false;
}

}  // namespace tessaline::app::states
