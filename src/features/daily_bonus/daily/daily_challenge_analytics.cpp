/*
 * Sends the analytics events of the daily challenge: calendar, level skip, announcement popup and
 * tutorial. Each method gathers its values at the moment of the call from the user's save, the ads
 * state and two injected callbacks, and passes them to the analytics port. Nothing is cached
 * between calls, so an event must be sent before the data it reports is reset.
 */
#include "features/daily_bonus/daily/daily_challenge_analytics.hpp"

#include "app/ports/ads/i_ads_events_provider.hpp"
#include "app/ports/analytics/i_analytics.hpp"
#include "app/save/user.hpp"

namespace tessaline::features::daily_bonus {

namespace an = app::ports::analytics;

// The analytics port and the user are required, as they are used without a check. The ads provider
// and both callbacks may be empty.
DailyChallengeAnalytics::DailyChallengeAnalytics(std::shared_ptr<an::IAnalytics> analytics,
                                                 std::shared_ptr<app::save::User> user,
                                                 std::shared_ptr<app::ports::ads::IAdsEventsProvider> adsEvents,
                                                 std::function<std::string()> currentLevelId,
                                                 std::function<int()> playTime)
    : _analytics(std::move(analytics)),
      _user(std::move(user)),
      _adsEvents(std::move(adsEvents)),
      _currentLevelId(std::move(currentLevelId)),
      _playTime(std::move(playTime)) {}

// Without an ads provider the events report ads as not removed.
bool DailyChallengeAnalytics::AdsRemoved() const { return _adsEvents && _adsEvents->IsAdsRemoved(); }

void DailyChallengeAnalytics::SendCalendarShow() {
    _analytics->g_calendar_show({static_cast<int>(_user->DailyChallengeData().DaysData().Size()), AdsRemoved()});
}

void DailyChallengeAnalytics::SendCalendarAction(const std::string& action) {
    _analytics->g_calendar_action(
        {static_cast<int>(_user->DailyChallengeData().DaysData().Size()), action, AdsRemoved()});
}

// Takes the boosters and mistakes from the unfinished play data and the level id from the
// callback, empty if none is set. The other overload is for callers that hold these values
// themselves.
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
    // May be null when there is no save, in which case the shuffle and undo counts go out as 0.
    // These two come from the last save even when the caller supplied the boosters and mistakes.
    auto* last = _user->DailyChallengeData().GetLastSave();
    an::SkipLevelParams params;
    params.levelOrder = levelOrder;
    params.levelId = levelId;
    params.hintsUse = boostersUsed;
    params.secCount = _playTime ? _playTime() : 0;
    params.mistakes = mistakesDone;
    params.adsRemoved = AdsRemoved();
    // The skip event has flags for both daily and bonus levels; these fixed values mark it as a
    // daily one.
    params.dailyLevel = true;
    params.bonusLevel = false;
    params.shuffleBoosterUse = last ? last->ShuffleUsed() : 0;
    params.undoBoosterUse = last ? last->UndoUsed() : 0;
    _analytics->g_skip_level(params);
}

// The main level number sent with popup and tutorial events. With a level index of 7 it is 7 while
// that level has progress and 6 otherwise.
int DailyChallengeAnalytics::TutorialLevelOrder() const {
    return _user->HasLevelProgress() ? _user->LevelIndex() : _user->LevelIndex() - 1;
}

void DailyChallengeAnalytics::SendAnnouncePopupShow() {
    _analytics->g_daily_announce_popup_show({TutorialLevelOrder(), AdsRemoved()});
}

void DailyChallengeAnalytics::SendAnnouncePopupAction(const std::string& action) {
    _analytics->g_daily_announce_popup_action({TutorialLevelOrder(), AdsRemoved(), action});
}

// A step that took 12.9 seconds is sent as 12; the outer cast only turns the whole number back
// into a float.
void DailyChallengeAnalytics::SendTutorialStep(int stepOrder, float seconds) {
    // Whole seconds, truncated toward zero.
    _analytics->g_daily_tutorial_step(
        {TutorialLevelOrder(), stepOrder, static_cast<float>(static_cast<int>(seconds)), AdsRemoved()});
}

}  // namespace tessaline::features::daily_bonus
