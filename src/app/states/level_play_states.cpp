#include "app/states/level_play_states.hpp"

#include "app/wiring/gameplay_signals.hpp"

namespace tessaline::app::states {

engine::tasks::Task<void> LevelPlayStateBase::OnEnter() {
    UIService->ShowScreen("GameplayUi", true);
    co_return;
}

void LevelPlayStateBase::OnExit() {
    UIService->HideScreen("PauseDialog", false);
    SignalBus->Fire<signals::GameplaySignal::PauseDialogClosed>();
}

}  // namespace tessaline::app::states
