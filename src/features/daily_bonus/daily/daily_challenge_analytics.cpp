#include "features/daily_bonus/daily/daily_challenge_analytics.hpp"

#include <fmt/format.h>

#include "app/ports/ads/i_ads_events_provider.hpp"
#include "app/save/user.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"

namespace tessaline::features::daily_bonus {

namespace {
auto Log() { return foundation::logging::LogManager::GetLogger("DailyChallengeAnalytics"); }

std::string ValueText(const DailyAnalyticsEvent::Value& value) {
    if (const int* n = std::get_if<int>(&value)) return std::to_string(*n);
    if (const bool* b = std::get_if<bool>(&value)) return *b ? "True" : "False";
    return std::get<std::string>(value);
}
}  // namespace

DailyChallengeAnalytics::DailyChallengeAnalytics(std::shared_ptr<app::save::User> user,
                                                 std::shared_ptr<app::ports::ads::IAdsEventsProvider> adsEvents,
                                                 std::function<std::string()> currentLevelId,
                                                 std::function<int()> playTime)
    : _user(std::move(user)),
      _adsEvents(std::move(adsEvents)),
      _currentLevelId(std::move(currentLevelId)),
      _playTime(std::move(playTime)) {}

bool DailyChallengeAnalytics::AdsRemoved() const { return _adsEvents && _adsEvents->IsAdsRemoved(); }

void DailyChallengeAnalytics::Send(DailyAnalyticsEvent event) {
    if (_sink) {
        _sink(event);
        return;
    }
    std::string text;
    for (const auto& [key, value] : event.parameters) text += fmt::format(" {}={}", key, ValueText(value));
    foundation::logging::LogDebug(Log(), "{0}{1}", event.name, text);
}

void DailyChallengeAnalytics::SendCalendarShow() {
    Send({"g_calendar_show",
          {{"level_order", static_cast<int>(_user->DailyChallengeData().DaysData().Size())},
           {"ads_removed", AdsRemoved()}}});
}

void DailyChallengeAnalytics::SendCalendarAction(const std::string& action) {
    Send({"g_calendar_action",
          {{"level_order", static_cast<int>(_user->DailyChallengeData().DaysData().Size())},
           {"action_done", action},
           {"ads_removed", AdsRemoved()}}});
}

void DailyChallengeAnalytics::SendSkipEvent(const platform::time::DateTime& selectedDate) {
    auto& data = _user->DailyChallengeData();
    const auto& unfinished = data.GetUnfinishedDailyPlayData();
    SkipEvent(data.GetLevelNumber(selectedDate), _currentLevelId ? _currentLevelId() : std::string(),
              unfinished.BoostersUsed(), unfinished.MistakesDone());
}

void DailyChallengeAnalytics::SendSkipEvent(const platform::time::DateTime& date, const std::string& levelId,
                                            int boostersUsed, int mistakesDone) {
    SkipEvent(_user->DailyChallengeData().GetLevelNumber(date), levelId, boostersUsed, mistakesDone);
}

void DailyChallengeAnalytics::SkipEvent(int levelOrder, const std::string& levelId, int boostersUsed,
                                        int mistakesDone) {
    auto* last = _user->DailyChallengeData().GetLastSave();
    Send({"g_skip_level",
          {{"level_order", levelOrder},
           {"level_id", levelId},
           {"hint_use", boostersUsed},
           {"sec_count", _playTime ? _playTime() : 0},
           {"mistakes_done", mistakesDone},
           {"ads_removed", AdsRemoved()},
           {"daily_level", true},
           {"bonus_level", false},
           {"bonus_level_theme", std::string()},
           {"shuffle_use", last ? last->ShuffleUsed() : 0},
           {"undo_use", last ? last->UndoUsed() : 0}}});
}

int DailyChallengeAnalytics::TutorialLevelOrder() const {
    return _user->HasLevelProgress() ? _user->LevelIndex() : _user->LevelIndex() - 1;
}

void DailyChallengeAnalytics::SendAnnouncePopupShow() {
    Send({"g_daily_announce_popup_show", {{"level_order", TutorialLevelOrder()}, {"ads_removed", AdsRemoved()}}});
}

void DailyChallengeAnalytics::SendAnnouncePopupAction(const std::string& action) {
    Send({"g_daily_announce_popup_action",
          {{"level_order", TutorialLevelOrder()}, {"ads_removed", AdsRemoved()}, {"action", action}}});
}

void DailyChallengeAnalytics::SendTutorialStep(int stepOrder, float seconds) {
    Send({"g_daily_tutorial_step",
          {{"level_order", TutorialLevelOrder()},
           {"step_order", stepOrder},
           {"sec_count", static_cast<int>(seconds)},
           {"ads_removed", AdsRemoved()}}});
}

}  // namespace tessaline::features::daily_bonus
