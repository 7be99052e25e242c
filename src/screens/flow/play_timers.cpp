/*
 * Drives two periodic counters from one coroutine loop, Repeat. Start ends any earlier run, makes
 * a fresh token source and launches the loop detached; Stop cancels that token. The loop calls
 * back through a plain this pointer, which is why both destructors call Stop. TimeTracker adds
 * elapsed time to the user's saved level time, while Playtime counts seconds and passes on each
 * change of minute.
 */
#include "screens/flow/play_timers.hpp"

#include "app/save/user.hpp"
#include "engine/core/exceptions.hpp"
#include "engine/tasks/scheduler.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"

namespace tessaline::screens {

namespace keys = app::content::screen_keys;

namespace {
using engine::tasks::CancellationToken;
using engine::tasks::Task;

// Calls step every periodMs of game time until the token is cancelled; the first call after one period.
Task<void> Repeat(int periodMs, std::function<void()> step, CancellationToken token) {
    // Cancellation is the normal end of the loop, so its exception stops here; any other exception
    // from step leaves the loop and ends the ticking.
    try {
        while (!token.IsCancellationRequested()) {
            co_await engine::tasks::Delay(periodMs, token);
            // Covers a delay that returns normally although the token was cancelled meanwhile:
            // step must not run then, as its owner may already be destroyed.
            if (token.IsCancellationRequested()) break;
            step();
        }
    } catch (const engine::OperationCanceledException&) {
    }
}
}  // namespace

// ---- TimeTracker ----------------------------------------------------------------------------------------

TimeTracker::TimeTracker(std::shared_ptr<levels::ILevelLoader> levelLoader, std::shared_ptr<app::save::User> user,
                         std::shared_ptr<app::states::TickableManager> tickableManager,
                         std::shared_ptr<app::states::IScreenFlow> uiService)
    : _levelLoader(std::move(levelLoader)),
      _user(std::move(user)),
      _tickableManager(std::move(tickableManager)),
      _uiService(std::move(uiService)) {}

TimeTracker::~TimeTracker() { Stop(); }

void TimeTracker::Start() {
    Stop();
    _run.emplace();
    Repeat(
        static_cast<int>(TimeInterval * 1000), [this] { UpdateLevelTime(); }, _run->Token())
        .Forget();
}

void TimeTracker::Stop() {
    // Cancel has to come before reset, since the detached loop can no longer be reached once the
    // source is dropped. With no run active this does nothing, so Start and the destructor can
    // call Stop freely.
    if (_run) _run->Cancel();
    _run.reset();
}

void TimeTracker::UpdateLevelTime() {
    // Each early return here skips just this tick: the saved time stays as it is and the loop
    // tries again one period later.
    if (_uiService->IsScreenShown<keys::PauseDialog>() || _uiService->IsScreenShown<keys::FailScreen>()) return;
    if (!_user->IsTutorialFinished() || _user->IsTutorialFromSettings()) return;
    if (!_levelLoader->HasLevelLoaded()) return;
    auto level = _levelLoader->LevelInfo();
    if (!level || level->levelType != levels::LevelType::Default) return;
    _user->SetLastPlayedLevelTimeSpent(_user->LastPlayedLevelTimeSpent() + _tickableManager->GetElapsedTime());
    foundation::logging::LogInformation(foundation::logging::LogManager::GetLogger<TimeTracker>(),
                                        "Updated LastPlayedLevelTimeSpent: {0}", _user->LastPlayedLevelTimeSpent());
}

// ---- Playtime -------------------------------------------------------------------------------------------

Playtime::Playtime(std::shared_ptr<app::ports::profile::IPlayerProfileService> playerProfileService,
                   std::function<void()> uaPlaytime)
    : _playerProfileService(std::move(playerProfileService)), _uaPlaytime(std::move(uaPlaytime)) {}

Playtime::~Playtime() { Stop(); }

void Playtime::Start() {
    Stop();
    _run.emplace();
    Repeat(
        1000, [this] { Step(); }, _run->Token())
        .Forget();
}

void Playtime::Stop() {
    if (_run) _run->Cancel();
    _run.reset();
}

void Playtime::Step() {
    ++_playtime;
    // At 59 counted seconds this is 0, equal to the initial _minutes, so nothing is reported; at
    // 60 it becomes 1 and is reported once, and 61 to 119 stay quiet. At 3600 it wraps from 59 to
    // 0, which still differs, so the full hour is reported too. Stop keeps _playtime, so a part
    // minute carries over to the next Start.
    const int minute = (_playtime / 60) % 60;
    if (minute == _minutes) return;
    _minutes = minute;
    _playerProfileService->SetPlaytime();
    if (_uaPlaytime) _uaPlaytime();
}

}  // namespace tessaline::screens
