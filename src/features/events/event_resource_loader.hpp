#pragma once
// Event content: each event's package (its EventResources asset and atlas, addressed by the event's
// "resources_id"), the built-in banner atlas, and the gallery's list of finished events.
//
// EventResourceLoader is the contract every caller holds; its own bodies are the form with events switched
// off (nothing is ever loaded). ContentEventResourceLoader is the real one, over the asset provider and the
// content system; it is bound in its place by the composition layer. Main loop only.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/config/config_providers.hpp"
#include "app/content/event_resources.hpp"
#include "app/save/json_record.hpp"
#include "engine/content/resources.hpp"
#include "engine/di/deps.hpp"
#include "engine/signals/signal_bus.hpp"
#include "engine/tasks/task.hpp"
#include "platform/time/i_clock.hpp"

namespace tessaline::app::save {
class User;
class EventInfo;
}  // namespace tessaline::app::save
namespace tessaline::foundation::assets {
class IAssetProvider;
}

namespace tessaline::features::events {

// One finished event of the gallery.
struct CollectionImageData {
    std::string EndDate;  // "dd.MM.yyyy"
    std::shared_ptr<app::content::EventResources> EventResources;
    int CompletedStages = 0;
};

using ImagesCollections = app::save::OrderedMap<std::vector<CollectionImageData>>;

class EventResourceLoader {
public:
    static constexpr const char* EventsSharedResourcesKey = "EventsSharedSprites";
    static constexpr int MinusOneDay = -1;
    static constexpr double TimePercentForEventStart = 0.5;
    static inline const std::vector<std::string> EventsImagesCollectionsKeys = {
        "aquarium_collection", "scenes_collection", "still_life_collection"};
    static inline const std::vector<std::string> RegularEventsCollectionsKeys = {"aquarium", "scenes",
                                                                                 "still_life"};

    virtual ~EventResourceLoader() = default;

    // With true: also drops content no longer needed. Starts fetching the wanted content without waiting.
    virtual void Initialize(bool withUnusedResourcesRemove) {
        (void)withUnusedResourcesRemove;
        initialized = true;
    }
    virtual engine::tasks::Task<void> LoadRegularEvent(std::string eventId, bool eventHasAnyProgress) {
        (void)eventId, (void)eventHasAnyProgress;
        co_return;
    }
    virtual engine::tasks::Task<bool> TryLoadEventResources(std::string eventId) {
        (void)eventId;
        co_return false;
    }
    // The event's package is among the downloaded packages of the save.
    virtual bool ResourcesInCache(const std::string& eventId) const {
        (void)eventId;
        return false;
    }
    // Releases an event's content unless it is still needed.
    virtual void FinishEvent(const std::string& eventId, const std::string& resourcesID) {
        (void)eventId, (void)resourcesID;
    }
    // The sprite "<eventName> Banner" of the built-in banner atlas.
    virtual bool TryGetBannerImage(const std::string& eventName, std::string& banner) const {
        (void)eventName, (void)banner;
        return false;
    }
    // Every key of EventsImagesCollectionsKeys, in order, each with its finished events.
    virtual ImagesCollections GetImagesCollections() const {
        ImagesCollections collections;
        for (const auto& key : EventsImagesCollectionsKeys) collections.Set(key, {});
        return collections;
    }
    // Releases and removes all downloaded event content (delete-my-data).
    virtual engine::tasks::Task<void> RemovedAllResources() { co_return; }
    virtual void Dispose() { _currentEventsResources.clear(); }

    // Event id -> the loaded content of that event.
    const std::map<std::string, std::shared_ptr<app::content::EventResources>>& CurrentEventsResources()
        const {
        return _currentEventsResources;
    }
    bool CurrentEventContentDownloading() const { return _currentEventContentDownloading; }

    bool initialized = false;

protected:
    std::map<std::string, std::shared_ptr<app::content::EventResources>> _currentEventsResources;
    bool _currentEventContentDownloading = false;
};

class ContentEventResourceLoader final : public EventResourceLoader {
public:
    using Dependencies =
        engine::di::Deps<app::save::User, app::config::RegularEventsConfigProvider,
                         app::config::EventSystemCalendarConfigProvider, foundation::assets::IAssetProvider,
                         engine::content::ContentSystem, engine::content::Resources,
                         engine::signals::SignalBus, platform::time::IClock>;

    ContentEventResourceLoader(std::shared_ptr<app::save::User> user,
                               std::shared_ptr<app::config::RegularEventsConfigProvider> regularEvents,
                               std::shared_ptr<app::config::EventSystemCalendarConfigProvider> calendar,
                               std::shared_ptr<foundation::assets::IAssetProvider> assetProvider,
                               std::shared_ptr<engine::content::ContentSystem> content,
                               std::shared_ptr<engine::content::Resources> resources,
                               std::shared_ptr<engine::signals::SignalBus> signalBus,
                               std::shared_ptr<platform::time::IClock> clock);
    ~ContentEventResourceLoader() override;

    // Whether the device is online; packages already on the device are tried offline too. Online when unset:
    // the packages ship with the game.
    void SetReachability(std::function<bool()> isOnline) { _isOnline = std::move(isOnline); }

    void Initialize(bool withUnusedResourcesRemove) override;
    engine::tasks::Task<void> LoadRegularEvent(std::string eventId, bool eventHasAnyProgress) override;
    engine::tasks::Task<bool> TryLoadEventResources(std::string eventId) override;
    bool ResourcesInCache(const std::string& eventId) const override;
    void FinishEvent(const std::string& eventId, const std::string& resourcesID) override;
    bool TryGetBannerImage(const std::string& eventName, std::string& banner) const override;
    ImagesCollections GetImagesCollections() const override;
    engine::tasks::Task<void> RemovedAllResources() override;
    void Dispose() override;

    bool ContentDownloading() const { return _contentDownloading; }

private:
    engine::tasks::Task<void> LoadContent();
    void RemovedUnusedResources();
    bool ShouldBePredownloaded(const platform::time::DateTime& eventStartDate) const;
    bool EventIsActive(const app::config::CalendarEvent& calendarEvent) const;
    bool TimeEnoughForStart(const platform::time::DateTime& defaultEndDate,
                            const app::config::CalendarEvent& calendarEvent) const;
    const app::config::Events* FindDefinition(const std::string& eventId) const;
    bool IsDefaultEvent(const std::string& eventId) const;
    bool IsOnline() const { return !_isOnline || _isOnline(); }
    platform::time::DateTime Now() const;

    std::shared_ptr<app::save::User> _user;
    std::shared_ptr<app::config::RegularEventsConfigProvider> _regularEventsProvider;
    std::shared_ptr<app::config::EventSystemCalendarConfigProvider> _calendarProvider;
    std::shared_ptr<foundation::assets::IAssetProvider> _assetProvider;
    std::shared_ptr<engine::content::ContentSystem> _content;
    std::shared_ptr<engine::content::Resources> _resources;
    std::shared_ptr<engine::signals::SignalBus> _signalBus;
    std::shared_ptr<platform::time::IClock> _clock;
    std::function<bool()> _isOnline;

    // Re-read from the live settings at every Initialize.
    std::vector<app::config::DefaultCalendarEvent> _defaultEvents;
    std::vector<app::config::CalendarEvent> _calendarEvents;
    std::vector<app::config::Events> _regularEvents;
    int _downloadTime = 0;

    std::shared_ptr<app::content::SpriteAtlas> _eventsSharedResourcesAtlas;
    bool _contentDownloading = false;
    // Cleared when the loader goes, so a pass still running stops touching it.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace tessaline::features::events
