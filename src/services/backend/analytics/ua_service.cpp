/*
 * Turns the player's profile counters into milestone events. WindowsOf maps the day in game to the
 * windows still open, and the starts and playtime senders look up each window's thresholds and
 * send one event per match. Starts are checked on a bus signal, while playtime and finished levels
 * are checked when a caller asks. Initialize also starts a one-hour wait on day zero, which
 * Dispose cancels.
 */
#include "services/backend/analytics/ua_service.hpp"

#include <algorithm>

#include "app/signals/gameplay_signals.hpp"
#include "engine/tasks/scheduler.hpp"

namespace tessaline::services::backend::analytics {

namespace ports = app::ports::analytics;

const std::vector<int>& UAService::ConcreteLevelEventDays() {
    static const std::vector<int> days{ZeroDay, ThirdDay, SevenDay};
    return days;
}

const std::vector<int>& UAService::FinishConcreteLevels() {
    static const std::vector<int> levels{1,  5,  7,  10,  15,  20,  25,  30,  40,  50, 60,
                                         70, 80, 90, 100, 120, 140, 150, 160, 200, 300};
    return levels;
}

// Thresholds by window. Each day WindowsOf can return needs a key here and in DayPlaytimes,
// because the senders look it up with at(), which throws on a missing key.
const std::map<int, std::vector<int>>& UAService::NumberOfStartsLevels() {
    static const std::map<int, std::vector<int>> starts{
        {ZeroDay, {10, 15, 20}}, {ThirdDay, {20, 25, 35}}, {SevenDay, {20, 30, 45, 120}}};
    return starts;
}

const std::map<int, std::vector<int>>& UAService::DayPlaytimes() {
    static const std::map<int, std::vector<int>> minutes{
        {ZeroDay, {40, 60, 80}}, {ThirdDay, {80, 120, 180}}, {SevenDay, {100, 150, 240}}};
    return minutes;
}

std::vector<int> UAService::WindowsOf(int daysInGame) {
    if (daysInGame == 0) return {ZeroDay, ThirdDay, SevenDay};
    if (daysInGame >= 1 && daysInGame <= ThirdDay) return {ThirdDay, SevenDay};
    if (daysInGame > ThirdDay && daysInGame <= SevenDay) return {SevenDay};
    return {};
}

UAService::UAService(std::shared_ptr<engine::signals::SignalBus> signalBus,
                     std::shared_ptr<ports::IAnalytics> analytics,
                     std::shared_ptr<app::ports::profile::IPlayerProfileService> profile)
    : _signalBus(std::move(signalBus)), _analytics(std::move(analytics)), _profile(std::move(profile)) {}

void UAService::Initialize() {
    using app::signals::GameplaySignal;
    _startsSubscription = _signalBus->Subscribe<GameplaySignal::UpdatedNumberOfStarts>(
        [this](const GameplaySignal::UpdatedNumberOfStarts&) { SendUaNumberOfStartsAnalyticEvent(); });
    _isZeroDay = _profile->DaysInGame() <= 0;
    // A timer source that already exists blocks a second wait, so repeated calls cannot send the
    // playtime event twice.
    if (_isZeroDay && !_timer) {
        _timer.emplace();
        ZeroDayTimer(_timer->Token()).Forget();
    }
}

engine::tasks::Task<void> UAService::ZeroDayTimer(engine::tasks::CancellationToken token) {
    // The coroutine holds its own reference, so nothing after the wait reads a member of the
    // service.
    auto analytics = _analytics;
    try {
        co_await engine::tasks::Delay(OneHourMs, token, engine::tasks::DelayType::Realtime);
    } catch (const std::exception&) {
        co_return;  // cancelled on dispose
    }
    // Covers a cancel that arrives after the delay has ended but before the event is sent.
    if (token.IsCancellationRequested()) co_return;
    analytics->g_zero_day_playtime();
}

void UAService::Dispose() {
    _startsSubscription.reset();
    if (_timer) _timer->Cancel();
}

// Compares by equality, so a count between thresholds sends nothing. On day 2 with 20 starts the
// windows are 3 and 7, both list 20, and two events go out: {20, 3} and {20, 7}.
void UAService::SendUaNumberOfStartsAnalyticEvent() {
    const int starts = _profile->NumberOfStarts();
    for (int day : WindowsOf(_profile->DaysInGame())) {
        for (int threshold : NumberOfStartsLevels().at(day))
            if (threshold == starts) _analytics->g_number_of_starts({starts, day});
    }
}

// Works like the starts check, on minutes: 80 minutes on day 0 matches windows 0 and 3 but not 7.
void UAService::SendUaPlaytimeAnalyticEvent() {
    const int minutes = _profile->Playtime();
    for (int day : WindowsOf(_profile->DaysInGame())) {
        for (int threshold : DayPlaytimes().at(day))
            if (threshold == minutes) _analytics->g_playtime({minutes, day});
    }
}

void UAService::SendUaFinishLevelAnalyticEvent(int level) {
    const int daysInGame = _profile->DaysInGame();
    const auto& levels = FinishConcreteLevels();
    if (std::find(levels.begin(), levels.end(), level) == levels.end()) return;
    // Each window not yet past gets its own event: level 10 on day 5 sends only {10, 7}, and from
    // day 8 nothing is sent.
    for (int day : ConcreteLevelEventDays())
        if (day >= daysInGame) _analytics->g_finish_concrete_level_zero_day({level, day});
}

}  // namespace tessaline::services::backend::analytics
