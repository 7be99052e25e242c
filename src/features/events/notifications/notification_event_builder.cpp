/*
 * Works out which event notices are due, when each fires and what it says, and collects them in a
 * list before handing over any. CreateNotifications first takes the saved records of default
 * events, then joins calendar entries to the regular events by id and lets the Setup methods
 * choose start or finish notices. AddNotificationAsync drops times that have passed and waits for
 * the texts. Because texts are awaited, settings are copied up front, and stillCurrent is asked
 * just before Send.
 */
#include "features/events/notifications/notification_event_builder.hpp"

#include <algorithm>

#include "app/save/user.hpp"
#include "features/events/notifications/notification_texts.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/utils/list_extensions.hpp"

namespace tessaline::features::events::notifications {

using app::ports::events::NotificationData;
using engine::tasks::Task;
using foundation::utils::ListRandom;
using platform::time::DateTime;
using platform::time::DateTimeKind;
using platform::time::TimeSpan;

namespace {

// "{0}" left without its emoji: dropped, with the doubled space it leaves.
std::string DropToken(const std::string& text) {
    std::string out = ReplaceToken(text, "{0}", "");
    // The search resumes at the same place after each erase, so a run of three or more spaces also
    // shrinks to one.
    for (auto at = out.find("  "); at != std::string::npos; at = out.find("  ", at)) out.erase(at, 1);
    while (!out.empty() && out.front() == ' ') out.erase(0, 1);
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

}  // namespace

NotificationEventBuilder::NotificationEventBuilder(
    std::shared_ptr<app::content::NotificationEventConfig> config, std::shared_ptr<app::save::User> user,
    std::shared_ptr<app::config::RegularEventsConfigProvider> regularEvents,
    std::shared_ptr<app::config::NotificationEventSettingsConfigProvider> settings,
    std::shared_ptr<app::config::EventSystemCalendarConfigProvider> calendar,
    std::shared_ptr<app::ports::events::INotificationService> service, std::shared_ptr<platform::time::IClock> clock,
    std::shared_ptr<NotificationsLogger> logger)
    : _config(std::move(config)),
      _user(std::move(user)),
      _regularEvents(std::move(regularEvents)),
      _settings(std::move(settings)),
      _calendar(std::move(calendar)),
      _service(std::move(service)),
      _clock(std::move(clock)),
      _logger(std::move(logger)),
      _aquariumEmojiDictionary{"🐠", "🦑", "🐟", "🐙", "🐡"},
      _scenesEmojiDictionary{"🧜", "🧛", "🤹", "💃", "🕺", "🧞"},
      _stillLifePaintingEmojiDictionary{"🎨", "🖼", "💐", "🖌"} {}

DateTime NotificationEventBuilder::Now() const { return _clock->LocalNow(); }

DateTime NotificationEventBuilder::Local(const app::config::CalendarDateTime& d) {
    auto value = DateTime::TryCreate(d.year, d.month, d.day, d.hour, d.minute, d.second, 0, DateTimeKind::Local);
    return value ? *value : DateTime::MinValue();
}

Task<void> NotificationEventBuilder::CreateNotifications(std::function<bool()> stillCurrent) {
    List list;
    // The same seconds serve as lead time before the end and as least distance from now. With
    // 3600, an event ending in 90 minutes would fire in 30 and gets no finish notice; one ending
    // in three hours fires in two and gets it, if no adjustment moves the time.
    const int threshold = _settings->GetConfigInstance().TimeToActivation();
    // Copies: the live sections may be replaced while the texts are looked up.
    const app::config::EventSystemCalendarConfig calendar = _calendar->GetConfigInstance();
    const app::config::RegularEventsConfig regular = _regularEvents->GetConfigInstance();
    const std::vector<app::save::EventInfoPtr> records = _user->EventData().Events();
    auto aheadMoreThan = [this](const DateTime& time, int seconds) {
        return (time - Now()) > TimeSpan::FromSeconds(seconds);
    };

    for (const auto& defaultEvent : calendar.DefaultCalendarEvents()) {
        for (const auto& record : records) {
            if (!record || record->EventId() != defaultEvent.event_id) continue;
            // Adjusted before the threshold test, because the adjustment can move the time back by
            // up to twelve hours. Finish notices of calendar entries are not adjusted.
            const DateTime fire = AdjustNotificationTime(GetRandomFinishTime(record->EndDate()));
            if (aheadMoreThan(fire, threshold))
                co_await AddNotificationAsync(list, Text::Finish, record->EventName(), fire, record->EventId(), false);
        }
    }

    const auto* defaultEvent = calendar.FirstDefaultEvent();
    if (!defaultEvent) {
        foundation::logging::LogWarning(foundation::logging::LogManager::GetLogger("NotificationEventBuilder"),
                                        "No default event in the event calendar; no event notices");
        co_return;
    }
    const std::string defaultId = defaultEvent->event_id;
    app::save::EventInfoPtr defaultRecord;
    for (const auto& record : records)
        if (record && record->EventId() == defaultId) {
            defaultRecord = record;
            break;
        }
    const auto active = _user->EventData().GetActiveEvents();
    const bool defaultActive = std::any_of(active.begin(), active.end(),
                                           [&](const app::save::EventInfoPtr& e) { return e->EventId() == defaultId; });
    // Calendar entries are considered only once the default event is active or finished. Until
    // then just the finish notices gathered above go out.
    if (!defaultActive && !_user->EventData().IsEventFinished(defaultId)) {
        if (!stillCurrent || stillCurrent()) Send(list);
        co_return;
    }
    if (!regular.Enable()) co_return;

    for (const auto& entry : calendar.CalendarEvents()) {
        const auto& events = regular.Events();
        auto event = std::find_if(events.begin(), events.end(),
                                  [&](const app::config::Events& e) { return e.Id() == entry.EventId(); });
        // The default record is needed because an entry's start is compared with its dates. The
        // event iterator points into the local copy, so it survives the awaits below.
        if (event == events.end() || !defaultRecord) continue;
        // The Setup methods dereference both dates unchecked, so missing ones must be skipped
        // here. Invalid ones come back from Local as MinValue.
        if (!entry.StartDate() || !entry.EndDate() || Local(*entry.StartDate()) == DateTime::MinValue() ||
            Local(*entry.EndDate()) == DateTime::MinValue())
            continue;
        app::save::EventInfoPtr record;
        for (const auto& r : records)
            if (r && r->EventId() == entry.EventId()) {
                record = r;
                break;
            }
        if (record && record->IsAllFinishedStages()) continue;
        // With the start popup already shown, a start notice would be stale, so only the finish
        // notice is left to consider.
        if (record && record->StartPopupShowed()) {
            co_await SetupEndNotificationSettings(list, *event, entry, threshold);
        } else {
            co_await SetupNotificationSettings(list, *event, entry, threshold, *defaultRecord);
        }
    }
    if (!stillCurrent || stillCurrent()) Send(list);
}

Task<void> NotificationEventBuilder::SetupNotificationSettings(List& list, const app::config::Events& event,
                                                               const app::config::CalendarEvent& entry, int seconds,
                                                               const app::save::EventInfo& defaultRecord) {
    const DateTime start = Local(*entry.StartDate());
    // An entry starting after the default event ends gets two start notices, each with its own
    // random time of day, and a finish notice. One starting within the default event gets at most
    // the finish notice, and one starting before it gets none.
    if (start > defaultRecord.EndDate()) {
        co_await AddNotificationAsync(list, Text::Start, event.EventName(), GetRandomStartTime(start), event.Id(),
                                      false);
        co_await AddNotificationAsync(list, Text::Start, event.EventName(), GetRandomStartTime(start).AddDays(OneDay),
                                      event.Id(), true);
        co_await SetupEndNotificationSettings(list, event, entry, seconds);
    } else if (start >= defaultRecord.StartDate() && start <= defaultRecord.EndDate() &&
               IsMoreThanHalfTimeRemaining(defaultRecord.EndDate(), entry)) {
        co_await SetupEndNotificationSettings(list, event, entry, seconds);
    }
}

Task<void> NotificationEventBuilder::SetupEndNotificationSettings(List& list, const app::config::Events& event,
                                                                  const app::config::CalendarEvent& entry,
                                                                  int seconds) {
    // The end date counts as a whole day, hence the added day: an end of 14 May at 00:00 with a
    // lead of 7200 seconds fires on 14 May at 22:00.
    const DateTime fire = GetRandomFinishTime(Local(*entry.EndDate()).AddDays(OneDay));
    if ((fire - Now()) > TimeSpan::FromSeconds(seconds))
        co_await AddNotificationAsync(list, Text::Finish, event.EventName(), fire, event.Id(), false);
}

Task<void> NotificationEventBuilder::AddNotificationAsync(List& list, Text text, std::string eventName,
                                                          DateTime fireTime, std::string, bool repeat) {
    const DateTime now = Now();
    if (fireTime <= now) co_return;
    // A repeat must lie at least 24 hours ahead. For a start on 12 May, at 10:00 that day a repeat
    // for 13 May 14:00 is kept (28 hours); at 16:00 one for 13 May 13:00 is dropped (21 hours).
    if (repeat && (fireTime - now) < TimeSpan(OneDay, 0, 0, 0)) co_return;
    NotificationData data;
    if (text == Text::Start)
        co_await BuildStartEventNotification(data, eventName);
    else
        co_await BuildFinishEventNotificationData(data, eventName);
    list.emplace_back(data.Title, data.Body, data.Icon, DateTime::SpecifyKind(fireTime, DateTimeKind::Local));
}

std::string NotificationEventBuilder::RandomEmoji(const std::string& eventName) const {
    const std::vector<std::string>* list = nullptr;
    if (eventName == Aquarium) list = &_aquariumEmojiDictionary;
    if (eventName == Scenes) list = &_scenesEmojiDictionary;
    if (eventName == StillLifePainting) list = &_stillLifePaintingEmojiDictionary;
    // Other event names have no emoji; the empty result tells the callers to leave it out.
    if (!list) return {};
    return (*list)[ListRandom::Range(0, static_cast<int>(list->size()))];
}

Task<void> NotificationEventBuilder::BuildStartEventNotification(NotificationData& data, std::string eventName) {
    auto keys = _config->GetStartNotificationData(eventName, [](int n) { return ListRandom::Range(0, n); });
    std::string title = co_await LookupText(keys.title);
    const std::string emoji = RandomEmoji(eventName);
    if (!emoji.empty()) title = emoji + " " + title;
    data.Title = std::move(title);
    data.Body = co_await LookupText(keys.description);
}

Task<void> NotificationEventBuilder::BuildFinishEventNotificationData(NotificationData& data, std::string eventName) {
    auto keys = _config->GetFinishNotificationData([](int n) { return ListRandom::Range(0, n); });
    std::string description = co_await LookupText(keys.description);
    // The event name is itself a text key, while RandomEmoji needs the raw name to find its list.
    std::string name = co_await LookupText(eventName);
    const std::string emoji = RandomEmoji(eventName);
    // The emoji goes in before the name, so DropToken trims spaces of the template alone. For an
    // event without emoji, "{0} {1} ends soon" becomes "{1} ends soon" and then gets the name.
    description = emoji.empty() ? DropToken(description) : ReplaceToken(description, "{0}", emoji);
    data.Body = ReplaceToken(description, ReplacedEventName, name);
    data.Title = co_await LookupText(keys.title);
}

DateTime NotificationEventBuilder::GetRandomStartTime(DateTime date) const {
    // The span is (15 - 12) * 3600 = 10800 seconds. From a date at midnight, a draw of 5400 gives
    // 13:30.
    const float r = ListRandom::DrawFloat(0.0f, float((TimeSpanEnd - TimeSpanStart) * 3600));
    return date.Add(TimeSpan(TimeSpanStart, 0, 0)).AddSeconds(r);
}

DateTime NotificationEventBuilder::GetRandomFinishTime(DateTime end) const {
    const int seconds = _settings->GetConfigInstance().TimeToActivation();
    const DateTime local = DateTime::SpecifyKind(end, DateTimeKind::Local);
    // Subtracting in UTC keeps the lead exact in elapsed time when the clocks change. If they jump
    // from 02:00 to 03:00, two hours before 03:30 is 00:30, not 01:30. Nothing random is drawn
    // here.
    return _clock->ToLocal(_clock->ToUtc(local).AddSeconds(-seconds));
}

DateTime NotificationEventBuilder::AdjustNotificationTime(DateTime time) {
    if (time.Hour() >= MaxFireTime) return time.Date().Add(TimeSpan(MaxFireTime, 0, 0));
    // The tick test keeps AddDays(-1) from going below the earliest date; a time within the very
    // first day is returned unchanged.
    if (time.Hour() <= MinFireTime - 1 && time.Ticks() >= TimeSpan::TicksPerDay)
        return time.Date().AddDays(-1).Add(TimeSpan(MaxFireTime, 0, 0));
    return time;
}

bool NotificationEventBuilder::IsMoreThanHalfTimeRemaining(DateTime defaultEnd,
                                                           const app::config::CalendarEvent& entry) {
    if (!entry.StartDate() || !entry.EndDate()) return false;
    const DateTime end = Local(*entry.EndDate()).AddDays(OneDay);
    const DateTime start = Local(*entry.StartDate());
    // Doubling the remainder avoids a rounded half, and exactly half passes. For an entry from 10
    // to 19 May (10 days), a default end of 15 May leaves 5 and passes; 16 May leaves 4 and fails.
    return (end - defaultEnd).Ticks() * 2 >= (end - start).Ticks();
}

void NotificationEventBuilder::Send(const List& list) {
    for (const auto& data : list) {
        // A notice whose title came out empty is still in the list and is dropped only here.
        if (data.Title.empty()) continue;
        _service->SendNotification(data);
        if (_logger)
            foundation::logging::LogInformation(_logger, "Event notice \"{0}\" at {1}", data.Title,
                                                data.FireTime.ToInvariantString());
    }
}

}  // namespace tessaline::features::events::notifications
