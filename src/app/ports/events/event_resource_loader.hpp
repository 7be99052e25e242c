#pragma once
// Event content: each event's package (its EventResources asset and atlas, addressed by the event's
// "resources_id"), the built-in banner atlas, and the gallery's list of finished events. Bound under its
// class, single; the container does not dispose it. Main loop only.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/content/event_resources.hpp"
#include "app/save/json_record.hpp"
#include "engine/tasks/task.hpp"

namespace tessaline::app::ports::events {

// One finished event of the gallery.
struct CollectionImageData {
    std::string EndDate;  // "dd.MM.yyyy"
    std::shared_ptr<content::EventResources> EventResources;
    int CompletedStages = 0;
};

using ImagesCollections = save::OrderedMap<std::vector<CollectionImageData>>;

class EventResourceLoader {
public:
    static constexpr const char* EventsSharedResourcesKey = "EventsSharedSprites";
    static constexpr int MinusOneDay = -1;
    static constexpr double TimePercentForEventStart = 0.5;
    static inline const std::vector<std::string> EventsImagesCollectionsKeys = {
        "aquarium_collection", "scenes_collection", "still_life_collection"};
    static inline const std::vector<std::string> RegularEventsCollectionsKeys = {"aquarium", "scenes", "still_life"};

    virtual ~EventResourceLoader() = default;

    // With true: also drops content no longer needed. Starts fetching the wanted content without waiting.
    virtual void Initialize(bool withUnusedResourcesRemove) = 0;
    virtual engine::tasks::Task<void> LoadRegularEvent(std::string eventId, bool eventHasAnyProgress) = 0;
    virtual engine::tasks::Task<bool> TryLoadEventResources(std::string eventId) = 0;
    // The event's package is among the downloaded packages of the save.
    virtual bool ResourcesInCache(const std::string& eventId) const = 0;
    // Releases an event's content unless it is still needed.
    virtual void FinishEvent(const std::string& eventId, const std::string& resourcesID) = 0;
    // The sprite "<eventName> Banner" of the built-in banner atlas.
    virtual bool TryGetBannerImage(const std::string& eventName, std::string& banner) const = 0;
    // The built-in banner atlas (with the looks of its sprites), or null before it loaded.
    virtual const content::SpriteAtlas* BannerAtlas() const { return nullptr; }
    // Every key of EventsImagesCollectionsKeys, in order, each with its finished events.
    virtual ImagesCollections GetImagesCollections() const = 0;
    // Releases and removes all downloaded event content (delete-my-data).
    virtual engine::tasks::Task<void> RemovedAllResources() = 0;
    virtual void Dispose() = 0;

    // Event id -> the loaded content of that event.
    const std::map<std::string, std::shared_ptr<content::EventResources>>& CurrentEventsResources() const {
        return _currentEventsResources;
    }
    bool CurrentEventContentDownloading() const { return _currentEventContentDownloading; }

protected:
    // Every key of EventsImagesCollectionsKeys, in order, with no events.
    static ImagesCollections EmptyImagesCollections() {
        ImagesCollections collections;
        for (const auto& key : EventsImagesCollectionsKeys) collections.Set(key, {});
        return collections;
    }

    std::map<std::string, std::shared_ptr<content::EventResources>> _currentEventsResources;
    bool _currentEventContentDownloading = false;
};

}  // namespace tessaline::app::ports::events
