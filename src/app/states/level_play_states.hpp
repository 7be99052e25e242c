#pragma once
// The three level-play states in their least form: they show the gameplay screen on entry and, on exit, hide
// the pause dialog and fire GameplaySignal.PauseDialogClosed. Loading the level and the win and loss roads come
// with the level-play states of the gameplay subsystem.
#include "app/states/base_game_state.hpp"

namespace tessaline::app::states {

class LevelPlayStateBase : public BaseGameState {
public:
    engine::tasks::Task<void> OnEnter() override;
    void OnExit() override;
};

class GameplayState : public LevelPlayStateBase {};
class DailyChallengeState : public LevelPlayStateBase {};
class BonusLevelState : public LevelPlayStateBase {};

}  // namespace tessaline::app::states
