#pragma once
// What the event service asks of the screens: which of the screens it waits for are shown, and opening the
// event's start, finished and main screens. The running game serves it over the screen service
// (UiEventPopups); tests give their own. Main loop only.
#include <string>

#include "engine/tasks/task.hpp"

namespace tessaline::features::events {

enum class EventPopupScreen { EventScreen, EventFinishedScreen, RewardScreen, UpdateDialog, GameplayUi, MainMenu };

class IEventPopups {
public:
    virtual ~IEventPopups() = default;
    virtual bool IsShown(EventPopupScreen screen) const = 0;
    // Hides the event screen (animated).
    virtual void HideEventScreen() = 0;
    // Opens the start popup with the event's name and banner.
    virtual engine::tasks::Task<void> ShowStart(std::string eventName, std::string banner) = 0;
    // Opens the finished popup: the banner, the hint boosters granted, and whether stages were left undone.
    virtual engine::tasks::Task<void> ShowFinished(std::string banner, int rewardCount, bool eventFailed) = 0;
    virtual engine::tasks::Task<void> ShowEventScreen() = 0;
};

}  // namespace tessaline::features::events
