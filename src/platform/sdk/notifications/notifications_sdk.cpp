/*
 * Holds local notifications in memory and rebuilds them at construction from the call record that
 * earlier runs left. SendNotification adds to _held and the cancel methods take from it, and both
 * write the record lines that the next run replays, so the written fields and the reader must
 * change together. Whether an entry is displayed or scheduled is not stored but worked out from
 * the clock at each query. Channels are not read back, so each run has to register a channel
 * before sending on it.
 */
#include "platform/sdk/notifications/notifications_sdk.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <string_view>

#include <spdlog/spdlog.h>

#include "engine/core/bounded_json.hpp"
#include "engine/tasks/scheduler.hpp"

namespace tessaline::platform::sdk::notifications {

namespace {

// Takes the request by value, so the coroutine keeps it alive even if the caller drops it. A delay
// of 0 still waits one frame, which lets the caller receive the request before it is answered.
engine::tasks::Task<void> AnswerLater(std::shared_ptr<PermissionRequest> request, PermissionStatus status, int ms) {
    if (ms > 0)
        co_await engine::tasks::Delay(ms, {}, engine::tasks::DelayType::Unscaled);
    else
        co_await engine::tasks::NextFrame();
    request->Answer(status);
}

PermissionStatus AnswerOf(const std::string& text) {
    return text == "denied" ? PermissionStatus::Denied : PermissionStatus::Allowed;
}

// The replay of a later run removes exactly these ids.
nlohmann::json IdsOf(const std::vector<HeldNotification>& list) {
    auto ids = nlohmann::json::array();
    for (const auto& n : list) ids.push_back(n.id);
    return ids;
}

}  // namespace

const char* ToString(PermissionStatus status) noexcept {
    switch (status) {
        case PermissionStatus::NotRequested:
            return "NotRequested";
        case PermissionStatus::Allowed:
            return "Allowed";
        case PermissionStatus::Denied:
            return "Denied";
        case PermissionStatus::DeniedDontAskAgain:
            return "DeniedDontAskAgain";
        case PermissionStatus::RequestPending:
            return "RequestPending";
        case PermissionStatus::NotificationsBlockedForApp:
            return "NotificationsBlockedForApp";
    }
    // Reached only by a value outside the enum; without a default case the compiler can point out
    // a missing enumerator.
    return "Unknown";
}

NotificationsSdk::NotificationsSdk(const SdkPaths& paths, std::shared_ptr<const time::IClock> clock)
    : SdkStandIn("notifications", paths), _clock(std::move(clock)) {
    ReadEarlierRecord();
}

// Replays the sends and cancels of the record file; lines that do not read are skipped.
void NotificationsSdk::ReadEarlierRecord() {
    const auto file = RecordFile();
    if (!file) return;
    // The rotated part first: a rebuild may have been cut by the rotation.
    ReadRecordFile(std::filesystem::path(file->string() + ".1"));
    ReadRecordFile(*file);
}

void NotificationsSdk::ReadRecordFile(const std::filesystem::path& file) {
    // lstat does not follow links, so a symbolic link is passed over just like a missing file or a
    // directory.
    struct stat st {};
    if (::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    std::ifstream in(file);
    const time::TimeZone utc;
    std::string line;
    while (std::getline(in, line)) {
        auto entry = engine::ParseJson(line);
        // The object test comes first, because looking up a key in a JSON array or number by name
        // would throw.
        if (!entry.is_object() || !entry.contains("call") || !entry["call"].is_string()) continue;
        const auto call = entry["call"].get<std::string>();
        if (call == "SendNotification") {
            if (!entry.contains("id") || !entry["id"].is_number_integer()) continue;
            const int id = entry["id"].get<int>();
            // A send on an unknown channel was recorded with id -1 and never held, so it is not
            // brought back.
            if (id < 0) continue;
            auto text = [&](const char* key) {
                return entry.contains(key) && entry[key].is_string() ? entry[key].get<std::string>() : std::string();
            };
            auto fire = time::DateTime::ParseIso(text("fire_time"), utc);
            if (!fire) continue;
            _held.push_back({id, text("channel"), text("title"), text("text"), fire->ToUniversalTime(utc)});
            // Moves past every id read, even one that a later line cancels: after ids 3 and 7 the
            // next is 8. A reused id would let an old cancel line remove a newer notification.
            _nextId = std::max(_nextId, id + 1);
        } else if (call.rfind("CancelAll", 0) == 0 && entry.contains("ids") && entry["ids"].is_array()) {
            // The line lists what was removed at the time, so one branch serves all three cancel
            // calls and needs no clock.
            for (const auto& id : entry["ids"]) {
                if (!id.is_number_integer()) continue;
                const int value = id.get<int>();
                std::erase_if(_held, [value](const HeldNotification& n) { return n.id == value; });
            }
        }
    }
}

bool NotificationsSdk::Initialize() {
    Record("Initialize");
    return true;
}

void NotificationsSdk::RegisterNotificationChannel(const NotificationChannel& channel) {
    // Registering an id again replaces the earlier channel, which keeps ids unique in the list.
    std::erase_if(_channels, [&](const NotificationChannel& c) { return c.id == channel.id; });
    _channels.push_back(channel);
    Record("RegisterNotificationChannel", {{"id", channel.id},
                                           {"name", channel.name},
                                           {"description", channel.description},
                                           {"importance", channel.importance},
                                           {"group", channel.group ? nlohmann::json(*channel.group) : nlohmann::json()},
                                           {"can_bypass_dnd", channel.canBypassDnd},
                                           {"can_show_badge", channel.canShowBadge},
                                           {"enable_lights", channel.enableLights},
                                           {"enable_vibration", channel.enableVibration},
                                           {"vibration_pattern", channel.vibrationPattern},
                                           {"lock_screen_visibility", channel.lockScreenVisibility}});
}

std::shared_ptr<PermissionRequest> NotificationsSdk::RequestPermission() {
    auto request = std::make_shared<PermissionRequest>();
    const auto state = Setting<std::string>("permission", "granted");
    if (state == "pending") {
        Record("RequestPermission", {{"permission", state}});
        return request;
    }
    if (state == "not_asked") {
        const auto answer = AnswerOf(Setting<std::string>("answer", "granted"));
        // A negative delay counts as 0, which means the next frame.
        const int after = std::max(0, Setting<int>("answer_after_ms", 0));
        Record("RequestPermission", {{"permission", state}, {"prompt", true}, {"answer", ToString(answer)}});
        AnswerLater(request, answer, after).Forget();
        return request;
    }
    // Only warns, since AnswerOf already takes any text but "denied" as allowed.
    if (state != "granted" && state != "denied")
        spdlog::warn("[notifications] unknown permission setting \"{}\"; taken as granted", state);
    const auto answer = AnswerOf(state);
    Record("RequestPermission", {{"permission", state}, {"answer", ToString(answer)}});
    AnswerLater(request, answer, 0).Forget();
    return request;
}

int NotificationsSdk::SendNotification(const Notification& notification, const std::string& channelId) {
    const auto zone = _clock ? _clock->LocalZone() : time::TimeZone();
    // The reading is marked as local without being shifted. In a zone two hours ahead of UTC,
    // 18:00 is recorded as 18:00 with its offset and held as 16:00 UTC.
    const auto fireLocal = time::DateTime::SpecifyKind(notification.fireTime, time::DateTimeKind::Local);
    const bool known = std::any_of(_channels.begin(), _channels.end(),
                                   [&](const NotificationChannel& c) { return c.id == channelId; });
    // A refused send uses up no id.
    const int id = known ? _nextId++ : -1;
    Record("SendNotification", {{"id", id},
                                {"channel", channelId},
                                {"title", notification.title},
                                {"text", notification.text},
                                {"fire_time", fireLocal.ToIsoString(zone)},
                                {"small_icon", notification.smallIcon},
                                {"large_icon", notification.largeIcon},
                                {"show_timestamp", notification.showTimestamp}});
    // Held in UTC, because IsDisplayed compares it with the clock's UTC time.
    if (known) _held.push_back({id, channelId, notification.title, notification.text, fireLocal.ToUniversalTime(zone)});
    return id;
}

bool NotificationsSdk::IsDisplayed(const HeldNotification& n) const {
    // A fire time equal to the present already counts as displayed.
    return _clock && n.fireTimeUtc <= _clock->UtcNow();
}

std::vector<HeldNotification> NotificationsSdk::Displayed() const {
    std::vector<HeldNotification> out;
    std::copy_if(_held.begin(), _held.end(), std::back_inserter(out), [&](const auto& n) { return IsDisplayed(n); });
    return out;
}

std::vector<HeldNotification> NotificationsSdk::Scheduled() const {
    std::vector<HeldNotification> out;
    std::copy_if(_held.begin(), _held.end(), std::back_inserter(out), [&](const auto& n) { return !IsDisplayed(n); });
    return out;
}

void NotificationsSdk::Cancel(const char* call, int which) {
    std::vector<HeldNotification> gone, kept;
    for (auto& n : _held) {
        // For 0 the comparison picks entries that are displayed, for 1 it reads false ==
        // IsDisplayed(n) and picks the others. It must run before the move below, which empties
        // the entry.
        const bool match = which == 2 || (which == 0) == IsDisplayed(n);
        (match ? gone : kept).push_back(std::move(n));
    }
    _held = std::move(kept);
    // Written even when nothing matched, then with an empty list.
    Record(call, {{"ids", IdsOf(gone)}});
}

void NotificationsSdk::CancelAllDisplayedNotifications() { Cancel("CancelAllDisplayedNotifications", 0); }
void NotificationsSdk::CancelAllScheduledNotifications() { Cancel("CancelAllScheduledNotifications", 1); }
void NotificationsSdk::CancelAllNotifications() { Cancel("CancelAllNotifications", 2); }

}  // namespace tessaline::platform::sdk::notifications
