#pragma once
// The application state that plays a level of a given type.
#include "app/content/level_records.hpp"

namespace tessaline::app::states {

class AppStateMachine;

// Enters GameplayState, DailyChallengeState or BonusLevelState for the type (see StateMachine::Enter for the
// timing); false, and nothing entered, for a value outside the enum.
bool EnterLevelState(AppStateMachine& machine, levels::LevelType type);

}  // namespace tessaline::app::states
