/*
 * Swaps screens as the game moves between states: entry puts a screen up and exit takes it down.
 * The result states clear the display first and finish without awaiting the show, while the main
 * menu awaits its show because a later step depends on it. Leaving the menu animates the hide; the
 * other exits do not.
 */
#include "app/states/menu_states.hpp"

#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"

namespace tessaline::app::states {

namespace keys = app::content::screen_keys;

namespace {
constexpr bool kAnimated = true;
constexpr bool kNotAnimated = false;
}  // namespace

engine::tasks::Task<void> MainMenuState::OnEnter() {
    auto log = foundation::logging::LogManager::GetLogger<MainMenuState>();
    foundation::logging::LogInformation(log, "MainMenuState entered");
    // The coroutine keeps its own copy of the pointer, so nothing after the wait reads the member.
    auto ui = UIService;
    co_await ui->ShowScreenAsync<keys::MainMenuScreen>(kAnimated);
    // Has to follow the awaited show, since the order is set on a screen that is already up.
    ui->SetAsFirstSibling<keys::MainMenuScreen>();
}
void MainMenuState::OnExit() { UIService->HideScreen<keys::MainMenuScreen>(kAnimated); }

engine::tasks::Task<void> LevelCompleteState::OnEnter() {
    // Comes before the show; the other way round, the win screen would be hidden too.
    UIService->HideAllScreens(kAnimated);
    UIService->ShowScreen<keys::WinScreen>(kAnimated);
    // With no wait in the body, this is what makes the function a coroutine that yields a Task.
    co_return;
}
void LevelCompleteState::OnExit() { UIService->HideScreen<keys::WinScreen>(kNotAnimated); }

engine::tasks::Task<void> DailyChallengeCompleteState::OnEnter() {
    UIService->HideAllScreens(kAnimated);
    UIService->ShowScreen<keys::DailyChallengeCalendarMini>(kAnimated);
    co_return;
}
void DailyChallengeCompleteState::OnExit() {
    // Entry shows only the calendar; hiding the win screen as well keeps one opened during this
    // state from outliving it.
    UIService->HideScreen<keys::DailyChallengeWinScreen>(kNotAnimated);
    UIService->HideScreen<keys::DailyChallengeCalendarMini>(kNotAnimated);
}

engine::tasks::Task<void> DailyChallengeSkipState::OnEnter() {
    UIService->HideAllScreens(kAnimated);
    UIService->ShowScreen<keys::DailyChallengeCalendarMini>(kAnimated);
    co_return;
}
void DailyChallengeSkipState::OnExit() {
    UIService->HideScreen<keys::DailyChallengeSkipScreen>(kNotAnimated);
    UIService->HideScreen<keys::DailyChallengeCalendarMini>(kNotAnimated);
}

engine::tasks::Task<void> BonusLevelCompleteState::OnEnter() {
    UIService->HideAllScreens(kAnimated);
    UIService->ShowScreen<keys::BonusLevelWinScreen>(kAnimated);
    co_return;
}
void BonusLevelCompleteState::OnExit() { UIService->HideScreen<keys::BonusLevelWinScreen>(kNotAnimated); }

engine::tasks::Task<void> BonusLevelSkipState::OnEnter() {
    UIService->HideAllScreens(kAnimated);
    UIService->ShowScreen<keys::BonusLevelSkipScreen>(kAnimated);
    co_return;
}
void BonusLevelSkipState::OnExit() { UIService->HideScreen<keys::BonusLevelSkipScreen>(kNotAnimated); }

engine::tasks::Task<void> TutorialCompletedState::OnEnter() {
    // Takes down only the tutorial screen, so unlike the result states it leaves other screens up.
    UIService->HideScreen<keys::TutorialScreen>(kNotAnimated);
    UIService->ShowScreen<keys::TutorialWinScreen>(kAnimated);
    co_return;
}
void TutorialCompletedState::OnExit() { UIService->HideScreen<keys::TutorialWinScreen>(kNotAnimated); }

}  // namespace tessaline::app::states
