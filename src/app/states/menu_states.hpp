#pragma once
// The menu, result and tutorial-end states: each puts its screen up on entry and takes it down on exit.
#include "app/states/base_game_state.hpp"

namespace tessaline::app::states {

class MainMenuState : public BaseGameState {
public:
    // Completes when the menu screen is shown; the menu is then drawn beneath the other screens of its layer.
    engine::tasks::Task<void> OnEnter() override;
    void OnExit() override;
};

class LevelCompleteState : public BaseGameState {
public:
    engine::tasks::Task<void> OnEnter() override;
    void OnExit() override;
};

class DailyChallengeCompleteState : public BaseGameState {
public:
    engine::tasks::Task<void> OnEnter() override;
    void OnExit() override;
};

class DailyChallengeSkipState : public BaseGameState {
public:
    engine::tasks::Task<void> OnEnter() override;
    void OnExit() override;
};

class BonusLevelCompleteState : public BaseGameState {
public:
    engine::tasks::Task<void> OnEnter() override;
    void OnExit() override;
};

class BonusLevelSkipState : public BaseGameState {
public:
    engine::tasks::Task<void> OnEnter() override;
    void OnExit() override;
};

class TutorialCompletedState : public BaseGameState {
public:
    engine::tasks::Task<void> OnEnter() override;
    void OnExit() override;
};

}  // namespace tessaline::app::states
