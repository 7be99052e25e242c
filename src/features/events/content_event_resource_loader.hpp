/*
 * Declares the loader that decides which event packages are kept in memory and on the device.
 * Initialize must come first, since the event lists are empty until then and no event id can be
 * resolved. After that, callers can load or finish single events, ask for banners and gallery
 * collections, or start over with another Initialize. The map of loaded packages is inherited from
 * the base class, while the settings copies and the shared banner atlas live here.
 */
#pragma once
// The event content over the asset provider and the content system. Main loop only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/config/config_providers.hpp"
#include "app/ports/events/event_resource_loader.hpp"
#include "engine/content/resources.hpp"
#include "engine/di/deps.hpp"
#include "engine/signals/signal_bus.hpp"
#include "platform/time/i_clock.hpp"

namespace tessaline::app::save {
class User;
}  // namespace tessaline::app::save
namespace tessaline::foundation::assets {
class IAssetProvider;
}

namespace tessaline::features::events {

// Tasks started here may still be suspended when the loader is destroyed; they notice through
// _alive and end quietly.
class ContentEventResourceLoader final : public app::ports::events::EventResourceLoader {
public:
    using Dependencies =
        engine::di::Deps<app::save::User, app::config::RegularEventsConfigProvider,
                         app::config::EventSystemCalendarConfigProvider, foundation::assets::IAssetProvider,
                         engine::content::ContentSystem, engine::content::Resources, engine::signals::SignalBus,
                         platform::time::IClock>;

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

    // Returns before the content is loaded, because the loading pass goes on in the background;
    // ContentDownloading tells when it has ended.
    void Initialize(bool withUnusedResourcesRemove) override;
    // The flag suppresses the ContentDownloaded signal for an event the user has already begun.
    engine::tasks::Task<void> LoadRegularEvent(std::string eventId, bool eventHasAnyProgress) override;
    // The id is taken by value because the coroutine needs it after its first wait, when a
    // caller's string could be gone.
    engine::tasks::Task<bool> TryLoadEventResources(std::string eventId) override;
    bool ResourcesInCache(const std::string& eventId) const override;
    // Does nothing for a default event or one whose calendar window is open or near, so it is no
    // unconditional delete.
    void FinishEvent(const std::string& eventId, const std::string& resourcesID) override;
    bool TryGetBannerImage(const std::string& eventName, std::string& banner) const override;
    // The loader keeps ownership. Null until an Initialize with regular events enabled has read
    // the atlas.
    const app::content::SpriteAtlas* BannerAtlas() const override { return _eventsSharedResourcesAtlas.get(); }
    app::ports::events::ImagesCollections GetImagesCollections() const override;
    engine::tasks::Task<void> RemovedAllResources() override;
    void Dispose() override;

    // Covers the pass started by Initialize, not a LoadRegularEvent called from outside.
    bool ContentDownloading() const { return _contentDownloading; }

private:
    engine::tasks::Task<void> LoadContent();
    void RemovedUnusedResources();
    bool ShouldBePredownloaded(const platform::time::DateTime& eventStartDate) const;
    bool EventIsActive(const app::config::CalendarEvent& calendarEvent) const;
    bool TimeEnoughForStart(const platform::time::DateTime& defaultEndDate,
                            const app::config::CalendarEvent& calendarEvent) const;
    // The pointer leads into _regularEvents and is invalid after the next Initialize, so it must
    // not be held across a wait. Null for an unknown id.
    const app::config::Events* FindDefinition(const std::string& eventId) const;
    bool IsDefaultEvent(const std::string& eventId) const;
    // Asked anew each time, so a connection that changes during a pass affects the packages still
    // to come.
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
    // In seconds, counted forward from now. At 0 only an event starting at this very moment would
    // be fetched ahead.
    int _downloadTime = 0;

    std::shared_ptr<app::content::SpriteAtlas> _eventsSharedResourcesAtlas;
    // Set when LoadContent starts and cleared when it ends, which keeps two passes from running at
    // once.
    bool _contentDownloading = false;
    // Cleared when the loader goes, so a pass still running stops touching it.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace tessaline::features::events
