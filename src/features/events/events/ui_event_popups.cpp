/*
 * Opens the event popups and reports which screens are showing. The start and finished popups go
 * through _ui and receive their data only after the awaited show returns, while the queries, the
 * hide and the event screen go through _flow.
 */
#include "features/events/events/ui_event_popups.hpp"

#include "app/content/screen_keys.hpp"
#include "features/events/screens/event_screens.hpp"

namespace tessaline::features::events {

namespace keys = app::content::screen_keys;

bool UiEventPopups::IsShown(EventPopupScreen screen) const {
    switch (screen) {
        case EventPopupScreen::EventScreen:
            return _flow->IsScreenShown<keys::EventScreen>();
        case EventPopupScreen::EventFinishedScreen:
            return _flow->IsScreenShown<keys::EventFinishedScreen>();
        case EventPopupScreen::RewardScreen:
            return _flow->IsScreenShown<keys::RewardScreen>();
        case EventPopupScreen::UpdateDialog:
            return _flow->IsScreenShown<keys::UpdateDialog>();
        case EventPopupScreen::GameplayUi:
            return _flow->IsScreenShown<keys::GameplayUi>();
        case EventPopupScreen::MainMenu:
            return _flow->IsScreenShown<keys::MainMenuScreen>();
    }
    // Reached only by a value outside the listed cases, which counts as not shown.
    return false;
}

void UiEventPopups::HideEventScreen() { _flow->HideScreen<keys::EventScreen>(true); }

// The strings are taken by value so that the coroutine owns them across the wait.
engine::tasks::Task<void> UiEventPopups::ShowStart(std::string eventName, std::string banner) {
    // Without a screen service the task completes with nothing shown.
    if (!_ui) co_return;
    auto* screen = co_await _ui->ShowScreenAsync<EventStartScreen>(false);
    // The weak pointer is locked after the wait, so Initialize gets null if the state machine has
    // gone by then.
    if (screen) screen->Initialize(eventName, banner, _user, _stateMachine.lock());
}

engine::tasks::Task<void> UiEventPopups::ShowFinished(std::string banner, int rewardCount, bool eventFailed) {
    if (!_ui) co_return;
    auto* screen = co_await _ui->ShowScreenAsync<EventFinishedScreen>(false);
    if (screen) screen->Initialize(banner, rewardCount, _user, eventFailed);
}

engine::tasks::Task<void> UiEventPopups::ShowEventScreen() {
    co_await _flow->ShowScreenAsync<keys::EventScreen>(false);
}

}  // namespace tessaline::features::events
