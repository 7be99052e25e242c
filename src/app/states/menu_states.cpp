#include "app/states/menu_states.hpp"

#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"

namespace tessaline::app::states {

namespace {
constexpr bool kAnimated = true;
constexpr bool kNotAnimated = false;
}  // namespace

engine::tasks::Task<void> MainMenuState::OnEnter() {
    auto log = foundation::logging::LogManager::GetLogger<MainMenuState>();
    foundation::logging::LogInformation(log, "MainMenuState entered");
    auto ui = UIService;
    co_await ui->ShowScreenAsync("MainMenuScreen", kAnimated);
    ui->SetAsFirstSibling("MainMenuScreen");
}
void MainMenuState::OnExit() { UIService->HideScreen("MainMenuScreen", kAnimated); }

engine::tasks::Task<void> LevelCompleteState::OnEnter() {
    UIService->HideAllScreens(kAnimated);
    UIService->ShowScreen("WinScreen", kAnimated);
    co_return;
}
void LevelCompleteState::OnExit() { UIService->HideScreen("WinScreen", kNotAnimated); }

engine::tasks::Task<void> DailyChallengeCompleteState::OnEnter() {
    UIService->HideAllScreens(kAnimated);
    UIService->ShowScreen("DailyChallengeCalendarMini", kAnimated);
    co_return;
}
void DailyChallengeCompleteState::OnExit() {
    UIService->HideScreen("DailyChallengeWinScreen", kNotAnimated);
    UIService->HideScreen("DailyChallengeCalendarMini", kNotAnimated);
}

engine::tasks::Task<void> DailyChallengeSkipState::OnEnter() {
    UIService->HideAllScreens(kAnimated);
    UIService->ShowScreen("DailyChallengeCalendarMini", kAnimated);
    co_return;
}
void DailyChallengeSkipState::OnExit() {
    UIService->HideScreen("DailyChallengeSkipScreen", kNotAnimated);
    UIService->HideScreen("DailyChallengeCalendarMini", kNotAnimated);
}

engine::tasks::Task<void> BonusLevelCompleteState::OnEnter() {
    UIService->HideAllScreens(kAnimated);
    UIService->ShowScreen("BonusLevelWinScreen", kAnimated);
    co_return;
}
void BonusLevelCompleteState::OnExit() { UIService->HideScreen("BonusLevelWinScreen", kNotAnimated); }

engine::tasks::Task<void> BonusLevelSkipState::OnEnter() {
    UIService->HideAllScreens(kAnimated);
    UIService->ShowScreen("BonusLevelSkipScreen", kAnimated);
    co_return;
}
void BonusLevelSkipState::OnExit() { UIService->HideScreen("BonusLevelSkipScreen", kNotAnimated); }

engine::tasks::Task<void> TutorialCompletedState::OnEnter() {
    UIService->HideScreen("TutorialScreen", kNotAnimated);
    UIService->ShowScreen("TutorialWinScreen", kAnimated);
    co_return;
}
void TutorialCompletedState::OnExit() { UIService->HideScreen("TutorialWinScreen", kNotAnimated); }

}  // namespace tessaline::app::states
