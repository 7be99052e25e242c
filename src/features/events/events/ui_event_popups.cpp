#include "features/events/events/ui_event_popups.hpp"

#include "app/content/screen_keys.hpp"
#include "features/events/screens/stand_in_screens.hpp"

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
    return false;
}

void UiEventPopups::HideEventScreen() { _flow->HideScreen<keys::EventScreen>(true); }

engine::tasks::Task<void> UiEventPopups::ShowStart(std::string eventName, std::string banner) {
    (void)eventName, (void)banner;
    co_await _flow->ShowScreenAsync<keys::EventStartScreen>(false);
}

engine::tasks::Task<void> UiEventPopups::ShowFinished(std::string banner, int rewardCount, bool eventFailed) {
    (void)banner, (void)rewardCount, (void)eventFailed;
    co_await _flow->ShowScreenAsync<keys::EventFinishedScreen>(false);
}

engine::tasks::Task<void> UiEventPopups::ShowEventScreen() {
    co_await _flow->ShowScreenAsync<keys::EventScreen>(false);
}

}  // namespace tessaline::features::events
