#pragma once
// The event's views on the result screens: scene components the events module registers and the screen
// templates place; a screen finds them by these contracts. Main loop only.
#include "app/content/event_resources.hpp"
#include "app/ports/events/i_event_service.hpp"
#include "app/save/event_data.hpp"

namespace tessaline::app::ports::events {

// The warning of the fail and no-more-moves screens: a restart drops the items collected on the level.
class IEventBubbleView {
public:
    virtual ~IEventBubbleView() = default;
    // Shows the level's collected count with the event's item.
    virtual void Initialize(const IEventService& events, const content::EventResources& resources) = 0;
};

// The win screen's count of the level's items, the multiplier offer and the items flying to the counter.
class IEventWinView {
public:
    virtual ~IEventWinView() = default;
    virtual void Initialize(const content::EventResources& resources, const save::WinScreenEventInfo& info) = 0;
    // The count text: "+" and the count.
    virtual void UpdateResourceCountText(int count) = 0;
    // Counts the counter up from the win's unused resources by `count` and flies the items to it.
    virtual void CollectAnimation(int count, bool firstPoint) = 0;
};

}  // namespace tessaline::app::ports::events
