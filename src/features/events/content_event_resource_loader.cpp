/*
 * Loads the content packages of events, keeps the parsed ones in memory and records in the user's
 * data which are on the device. Initialize copies the live settings, optionally cleans up old
 * packages, and starts LoadContent, which takes the default events first and the calendar events
 * after them, one at a time. Both kinds end up in TryLoadEventResources, which fills the map that
 * the gallery reads; FinishEvent takes a package out again. The coroutines can outlive the loader,
 * so after a wait they check a shared flag before they touch its members again.
 */
#include "features/events/content_event_resource_loader.hpp"

#include <algorithm>
#include <cctype>
#include <exception>

#include <fmt/format.h>

#include "app/save/user.hpp"
#include "app/signals/feature_signals.hpp"
#include "engine/tasks/scheduler.hpp"
#include "foundation/assets/i_asset_provider.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"

namespace tessaline::features::events {

namespace logging = foundation::logging;
using platform::time::DateTime;
using platform::time::DateTimeKind;

namespace {

auto Log() { return logging::LogManager::GetLogger<ContentEventResourceLoader>(); }

// Calendar times carry no zone and are read as device local time, the same kind that Now()
// returns, so the two can be compared directly.
DateTime LocalDateTime(const app::config::CalendarDateTime& c) {
    return DateTime(c.year, c.month, c.day, c.hour, c.minute, c.second, DateTimeKind::Local);
}

bool Contains(const std::vector<std::string>& ids, const std::string& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

std::string Lower(std::string text) {
    // The cast to unsigned char is needed because std::tolower has undefined behaviour for
    // negative values, which a plain char can hold for non-ASCII bytes.
    for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return text;
}

// The event's package as a record; null when the content is not one.
std::shared_ptr<app::content::EventResources> ReadEventResources(const engine::content::JsonAsset& asset,
                                                                 std::string* error) {
    // The error text is written only on the paths that return null; on success it stays as the
    // caller left it.
    if (!asset.Json().is_object()) {
        *error = "not a JSON object";
        return nullptr;
    }
    auto resources = std::make_shared<app::content::EventResources>();
    app::save::JsonReader reader;
    app::save::FillFromJson(asset.Json(), *resources, reader);
    // The reader collects problems instead of stopping, so the result is checked once after
    // filling. Only the first problem is reported, and the half-filled record is dropped.
    if (!reader.Ok()) {
        *error = reader.Problems().front();
        return nullptr;
    }
    return resources;
}

}  // namespace

ContentEventResourceLoader::ContentEventResourceLoader(
    std::shared_ptr<app::save::User> user, std::shared_ptr<app::config::RegularEventsConfigProvider> regularEvents,
    std::shared_ptr<app::config::EventSystemCalendarConfigProvider> calendar,
    std::shared_ptr<foundation::assets::IAssetProvider> assetProvider,
    std::shared_ptr<engine::content::ContentSystem> content, std::shared_ptr<engine::content::Resources> resources,
    std::shared_ptr<engine::signals::SignalBus> signalBus, std::shared_ptr<platform::time::IClock> clock)
    : _user(std::move(user)),
      _regularEventsProvider(std::move(regularEvents)),
      _calendarProvider(std::move(calendar)),
      _assetProvider(std::move(assetProvider)),
      _content(std::move(content)),
      _resources(std::move(resources)),
      _signalBus(std::move(signalBus)),
      _clock(std::move(clock)) {}

// Running coroutines hold their own reference to this flag, so it outlives the loader and tells
// them to stop.
ContentEventResourceLoader::~ContentEventResourceLoader() { *_alive = false; }

DateTime ContentEventResourceLoader::Now() const { return _clock->LocalNow(); }

// May be called repeatedly. The settings are copied before the Enable check, so the lists are
// refreshed even when regular events are switched off; in that case nothing is loaded or removed.
void ContentEventResourceLoader::Initialize(bool withUnusedResourcesRemove) {
    const auto& regular = _regularEventsProvider->GetConfigInstance();
    const auto& calendar = _calendarProvider->GetConfigInstance();
    _defaultEvents = calendar.DefaultCalendarEvents();
    _calendarEvents = calendar.CalendarEvents();
    _regularEvents = regular.Events();
    _downloadTime = regular.DownloadTimeSeconds();
    if (!regular.Enable()) return;

    // The shared atlas is loaded once and kept over later calls. After a failure the pointer stays
    // null, so the next Initialize tries again.
    if (!_eventsSharedResourcesAtlas && _resources) {
        try {
            if (auto json = _resources->Load<engine::content::JsonAsset>(EventsSharedResourcesKey)) {
                auto atlas = std::make_shared<app::content::SpriteAtlas>();
                app::save::JsonReader reader;
                if (json->Json().is_object()) app::save::FillFromJson(json->Json(), *atlas, reader);
                if (!json->Json().is_object() || !reader.Ok())
                    throw engine::FormatException(std::string(EventsSharedResourcesKey) + " is not a sprite atlas");
                // Stored only after it has been read without problems, so a broken atlas is never
                // visible through BannerAtlas.
                _eventsSharedResourcesAtlas = std::move(atlas);
            }
        } catch (const std::exception& e) {
            logging::LogError(Log(), e.what());
        }
    }
    // The clean-up comes before the loading pass because LoadContent treats a package listed as
    // downloaded as wanted. In the other order it could load packages that are about to be
    // removed.
    if (withUnusedResourcesRemove) RemovedUnusedResources();
    // A pass that is still running is left to finish on its own copies of the event lists; a
    // second one isn't started beside it.
    if (!_contentDownloading) LoadContent().Forget();
}

bool ContentEventResourceLoader::ShouldBePredownloaded(const DateTime& eventStartDate) const {
    const DateTime now = Now();
    // Both ends count. With a download time of 3600 seconds at 10:00, a start at 10:00 or 11:00
    // qualifies, while 09:59 and 11:01 don't. An event that has already started is left to
    // EventIsActive.
    return eventStartDate >= now && eventStartDate <= now.AddSeconds(_downloadTime);
}

bool ContentEventResourceLoader::EventIsActive(const app::config::CalendarEvent& calendarEvent) const {
    if (!calendarEvent.StartDate() || !calendarEvent.EndDate()) return false;
    const DateTime now = Now();
    // The end date is the last day of the event, so one day is added. An event from 1 March to 10
    // March, both at midnight, is active until just before 11 March 00:00. Both comparisons are
    // strict.
    return now > LocalDateTime(*calendarEvent.StartDate()) && now < LocalDateTime(*calendarEvent.EndDate()).AddDays(1);
}

// Tells whether enough of the calendar event would remain once the default event has ended.
bool ContentEventResourceLoader::TimeEnoughForStart(const DateTime& defaultEndDate,
                                                    const app::config::CalendarEvent& calendarEvent) const {
    if (!calendarEvent.StartDate() || !calendarEvent.EndDate()) return false;
    const DateTime last = LocalDateTime(*calendarEvent.EndDate()).AddDays(1);
    const double whole = (last - LocalDateTime(*calendarEvent.StartDate())).TotalSeconds();
    // An end more than a day before the start gives a negative length, and exactly a day before
    // gives zero; both are refused before the division.
    if (whole <= 0) return false;
    // For 1 to 10 March the whole length is 10 days, to 11 March. If the default event ends on 6
    // March, 5 of them remain and the share is 0.5, which must reach TimePercentForEventStart.
    return (last - defaultEndDate).TotalSeconds() / whole >= TimePercentForEventStart;
}

const app::config::Events* ContentEventResourceLoader::FindDefinition(const std::string& eventId) const {
    for (const auto& definition : _regularEvents)
        if (definition.Id() == eventId) return &definition;
    return nullptr;
}

bool ContentEventResourceLoader::IsDefaultEvent(const std::string& eventId) const {
    return std::any_of(_defaultEvents.begin(), _defaultEvents.end(),
                       [&](const auto& e) { return e.EventId() == eventId; });
}

// One pass over the events, awaiting each load before the next begins. An exception that escapes a
// load is logged and ends the pass, while a load that merely returns false lets it go on.
engine::tasks::Task<void> ContentEventResourceLoader::LoadContent() {
    auto alive = _alive;
    _contentDownloading = true;
    try {
        // A copy, because Initialize may replace the member list while this coroutine is
        // suspended, which would invalidate the loop's iterators.
        const auto defaults = _defaultEvents;
        for (const auto& defaultEvent : defaults) {
            const std::string id = defaultEvent.EventId();
            if (_currentEventsResources.count(id)) continue;
            // A package is recorded as on the device only when it loaded (by TryLoadEventResources): a failed
            // load recorded anyway would claim content that is not there.
            co_await TryLoadEventResources(id);
            if (!*alive) co_return;
        }

        // Calendar events are considered only once the user has at least one event record.
        if (!_user->EventData().Events().empty()) {
            const auto calendarEvents = _calendarEvents;
            for (const auto& calendarEvent : calendarEvents) {
                if (!calendarEvent.StartDate() || !calendarEvent.EndDate()) continue;
                const std::string id = calendarEvent.EventId();
                // Fetched again for each event, since the records may have changed during the
                // previous wait.
                const auto& records = _user->EventData().Events();
                const DateTime start = LocalDateTime(*calendarEvent.StartDate());
                const DateTime last = LocalDateTime(*calendarEvent.EndDate()).AddDays(1);
                const auto* definition = FindDefinition(id);
                // Wanted means starting soon or already on the device. A package on the device is
                // therefore loaded into memory even when its event is neither near nor running.
                const bool wanted = ShouldBePredownloaded(start) ||
                                    (definition && Contains(_user->DownloadedBundlesIds(), definition->ResourcesID()));
                const bool running = EventIsActive(calendarEvent);
                app::save::EventInfoPtr record;
                for (const auto& r : records)
                    if (r && r->EventId() == id) {
                        record = r;
                        break;
                    }
                // Progress alone is enough to load a package, so a past event with one finished
                // stage still gets its resources for the gallery.
                const bool hasProgress = record && record->GetFinishedStagesCount() > 0;

                // Only the default event's record so far: skip an event that would not get enough time after it.
                if (records.size() == 1 && records.front() && last > Now() &&
                    !TimeEnoughForStart(records.front()->EndDate(), calendarEvent))
                    continue;
                if (_currentEventsResources.count(id) || !(wanted || running || hasProgress)) continue;

                // A running event goes through LoadRegularEvent, which can announce the result
                // with a signal. The others load silently.
                if (running)
                    co_await LoadRegularEvent(id, record ? record->GameplayTutorialShowed() : false);
                else
                    co_await TryLoadEventResources(id);
                if (!*alive) co_return;
            }
        }
    } catch (const std::exception& e) {
        if (*alive) logging::LogError(Log(), std::string("Event content pass failed: ") + e.what());
    }
    // Reached after a caught exception too, so a failed pass doesn't block the next Initialize
    // from starting a new one.
    if (*alive) _contentDownloading = false;
}

// Returns true only when the package was read, valid and had its atlas loaded. Failures, including
// exceptions, end as false, so callers needn't tell them apart.
engine::tasks::Task<bool> ContentEventResourceLoader::TryLoadEventResources(std::string eventId) {
    auto alive = _alive;
    const auto* definition = FindDefinition(eventId);
    if (!definition) co_return false;
    // Copied before the first wait: the definition points into _regularEvents, which a later
    // Initialize replaces.
    const std::string resourcesId = definition->ResourcesID();
    // Offline, only packages already on the device are tried.
    if (!IsOnline() && !Contains(_user->DownloadedBundlesIds(), resourcesId)) co_return false;
    try {
        auto asset = co_await _assetProvider->LoadAsset<engine::content::JsonAsset>(resourcesId);
        if (!*alive || !asset) co_return false;
        std::string error;
        auto resources = ReadEventResources(*asset, &error);
        if (!resources) {
            logging::LogError(Log(), "Event content " + resourcesId + " is unreadable: " + error);
            co_return false;
        }
        if (!resources->Valid()) co_return false;
        // The atlas is loaded before the package enters the map, so whoever finds it there can
        // count on that step being done.
        co_await resources->LoadAtlas(*_content);
        if (!*alive) co_return false;
        // If another load of the same event finished first, emplace keeps the entry that is
        // already there.
        _currentEventsResources.emplace(eventId, resources);
        _user->AddDownloadedBundlesId(resourcesId);
        logging::LogWarning(Log(), "[QA LOG] EVENT " + eventId + " LOADED");
        co_return true;
    } catch (const std::exception& e) {
        if (*alive) logging::LogError(Log(), e.what());
    }
    co_return false;
}

engine::tasks::Task<void> ContentEventResourceLoader::LoadRegularEvent(std::string eventId, bool eventHasAnyProgress) {
    auto alive = _alive;
    _currentEventContentDownloading = true;
    // Must be read before the load, because a successful load adds the package to the downloaded
    // list and the answer would then be true.
    const bool wasInCache = ResourcesInCache(eventId);
    const bool loaded = co_await TryLoadEventResources(eventId);
    if (!*alive) co_return;
    if (loaded && IsOnline() && !_currentEventsResources.count(eventId)) {
        // Named, not a temporary in the co_await: g++ 12 destroys such temporaries twice.
        std::function<bool()> downloaded = [this, alive, eventId] {
            return !*alive || _currentEventsResources.count(eventId) > 0;
        };
        co_await engine::tasks::WaitUntil(std::move(downloaded));
        if (!*alive) co_return;
    }
    _currentEventContentDownloading = false;
    // Announced only for a package that was new to the device and an event the caller reports as
    // untouched. A failed first load is announced as well, with loaded set to false.
    if (!wasInCache && !eventHasAnyProgress)
        _signalBus->Fire(app::signals::EventsSignal::ContentDownloaded{loaded, eventId});
}

// Looks at the recorded list of downloaded packages, not at what is in memory. An event without a
// definition counts as not cached.
bool ContentEventResourceLoader::ResourcesInCache(const std::string& eventId) const {
    const auto* definition = FindDefinition(eventId);
    return definition && Contains(_user->DownloadedBundlesIds(), definition->ResourcesID());
}

// Lets go of an event's package unless it is still needed: default events are kept, and so are
// calendar events that are running or about to start.
void ContentEventResourceLoader::FinishEvent(const std::string& eventId, const std::string& resourcesID) {
    if (IsDefaultEvent(eventId)) return;
    for (const auto& calendarEvent : _calendarEvents) {
        if (calendarEvent.EventId() != eventId) continue;
        if (calendarEvent.StartDate() && calendarEvent.EndDate()) {
            const DateTime start = LocalDateTime(*calendarEvent.StartDate());
            const DateTime last = LocalDateTime(*calendarEvent.EndDate()).AddDays(1);
            const DateTime now = Now();
            // Here the bounds are inclusive, unlike in EventIsActive, so at the exact first and
            // last moment the package is kept.
            if ((start <= now && now <= last) || ShouldBePredownloaded(start)) return;
        }
        // Only the first calendar entry with this id decides. When it lacks a date, the package is
        // removed.
        break;
    }
    if (auto it = _currentEventsResources.find(eventId); it != _currentEventsResources.end()) {
        // The atlas is released while the map still holds the package; after the erase the loader
        // has no way to reach it.
        it->second->ReleaseAtlas();
        _currentEventsResources.erase(it);
    }
    _user->RemoveDownloadedBundleId(resourcesID);
    // The deletion isn't awaited; the id has already left the downloaded list by then.
    _assetProvider->RemovedEventResources(resourcesID).Forget();
}

void ContentEventResourceLoader::RemovedUnusedResources() {
    // A copy, because the loop removes ids from the user's list as it goes. It also keeps the id
    // passed to FinishEvent valid after its removal there.
    const std::vector<std::string> ids = _user->DownloadedBundlesIds();
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
        const std::string& id = *it;
        auto& data = _user->EventData();
        const auto active = data.GetActiveEvents();
        // Packages match records by their exact id: "aquarium_1" is no part of "aquarium_10".
        if (std::any_of(active.begin(), active.end(), [&](const auto& r) { return r && r->ResourcesId() == id; }))
            continue;
        app::save::EventInfoPtr record;
        for (const auto& r : data.Events())
            if (r && r->ResourcesId() == id) {
                record = r;
                break;
            }
        if (!record) {
            const app::config::Events* definition = nullptr;
            for (const auto& d : _regularEvents)
                if (d.ResourcesID() == id) {
                    definition = &d;
                    break;
                }
            if (definition) {
                // Without a record the event may simply not have begun yet, so FinishEvent decides
                // by the calendar whether the package stays.
                FinishEvent(definition->Id(), id);
            } else {
                // Nothing refers to the package any more.
                logging::LogWarning(Log(), "Downloaded event package " + id + " has no event; it is removed");
                _user->RemoveDownloadedBundleId(id);
                _assetProvider->RemovedEventResources(id).Forget();
            }
        } else if (record->GetFinishedStagesCount() == 0) {
            FinishEvent(record->EventId(), id);
        }
        // A record with a finished stage keeps its package: the gallery shows its picture.
    }
}

engine::tasks::Task<void> ContentEventResourceLoader::RemovedAllResources() {
    auto alive = _alive;
    // A local reference keeps the provider alive through both waits even if the loader is
    // destroyed meanwhile.
    auto provider = _assetProvider;
    co_await provider->RemovedEventResources(Lower(EventsSharedResourcesKey));
    if (!*alive) co_return;
    // The atlases are released before the provider is told to remove the packages they belong to.
    for (auto& [id, resources] : _currentEventsResources) resources->ReleaseAtlas();
    co_await provider->RemovedAllEventsResources(RegularEventsCollectionsKeys);
}

bool ContentEventResourceLoader::TryGetBannerImage(const std::string& eventName, std::string& banner) const {
    if (!_eventsSharedResourcesAtlas) return false;
    // An event named "Aquarium" looks up the sprite "Aquarium Banner". A missing sprite leaves the
    // output empty and gives false; without an atlas the output isn't touched.
    banner = _eventsSharedResourcesAtlas->GetSprite(eventName + " Banner");
    return !banner.empty();
}

// Builds the gallery's data anew on each call from the user's finished events, grouped by
// collection.
app::ports::events::ImagesCollections ContentEventResourceLoader::GetImagesCollections() const {
    app::ports::events::ImagesCollections collections = EmptyImagesCollections();
    const auto finished = _user->EventData().GetFinishedEvents();
    for (std::size_t i = 0; i < finished.size(); ++i) {
        const auto& record = finished[i];
        if (!record) continue;
        std::string key;
        // The first key contained in the resources id wins. If "aquarium" is one of the keys,
        // "aquarium_1" goes to "aquarium_collection".
        for (const auto& part : RegularEventsCollectionsKeys)
            if (record->ResourcesId().find(part) != std::string::npos) {
                key = part + "_collection";
                break;
            }
        // The collection is created before the stage check, so it exists even if its record has no
        // finished stage and adds no picture.
        if (!collections.Contains(key)) collections.Set(key, {});
        const int finishedStages = record->GetFinishedStagesCount();
        if (finishedStages == 0) continue;
        // The first finished event is the default one, whose stored end is exact; a calendar record stores
        // the day after its last day.
        const DateTime end = i == 0 ? record->EndDate() : record->EndDate().AddDays(MinusOneDay);
        std::shared_ptr<app::content::EventResources> resources;
        if (auto it = _currentEventsResources.find(record->EventId()); it != _currentEventsResources.end())
            resources = it->second;
        // The date is padded, so 5 March 2024 becomes "05.03.2024". The resources are null when
        // the package isn't in memory; the entry is added all the same.
        collections.Find(key)->push_back(
            {fmt::format("{:02}.{:02}.{:04}", end.Day(), end.Month(), end.Year()), resources, finishedStages});
    }
    return collections;
}

void ContentEventResourceLoader::Dispose() {
    _currentEventsResources.clear();
    _assetProvider->Dispose();
}

}  // namespace tessaline::features::events
