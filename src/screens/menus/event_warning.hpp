#pragma once
// The restart warning of the fail and no-more-moves screens: while a running event's items collected on the
// level would be lost, the first restart tap shows the bubble (its own restart button restarts at once);
// once the bubble is closed, the next tap shows it again. Main loop only.
#include "app/ports/events/event_resource_loader.hpp"
#include "app/ports/events/event_views.hpp"
#include "app/ports/events/i_event_service.hpp"
#include "engine/scene/scene_object.hpp"

namespace tessaline::screens {

class EventWarning {
public:
    // True when the bubble was shown and the restart waits; false when the restart goes on.
    bool TryShow(const app::ports::events::IEventService& events,
                 const app::ports::events::EventResourceLoader& content, engine::scene::SceneObject* bubble) {
        if (_skip && (!bubble || !bubble->IsActiveSelf())) _skip = false;
        if (_skip || !bubble || !events.HasActiveEvents()) return false;
        const auto info = events.EventInfo();
        if (!info || events.EventData().CollectedResourcesAllLevel() == 0) return false;
        const auto& loaded = content.CurrentEventsResources();
        const auto it = loaded.find(info->EventId());
        if (it == loaded.end() || !it->second) return false;
        // Shown first: the view makes its parts when first enabled.
        bubble->SetActive(true);
        if (auto* view = bubble->GetComponent<app::ports::events::IEventBubbleView>())
            view->Initialize(events, *it->second);
        _skip = true;
        return true;
    }

private:
    bool _skip = false;
};

}  // namespace tessaline::screens
