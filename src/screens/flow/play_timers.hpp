#pragma once
// The play clocks of the screens. TimeTracker banks the level-attempt timer into the saved time of the default
// level every 10 s of game time; Playtime counts seconds of play and, once per 60 counted seconds, adds a minute
// to the profile and lets the user-acquisition milestones look at it. Both run from Start until Stop (or their
// destruction). Main thread only.
#include <functional>
#include <memory>
#include <optional>

#include "app/ports/levels/i_level_loader.hpp"
#include "app/save/user_fwd.hpp"
#include "app/ports/profile/i_player_profile_service.hpp"
#include "app/states/i_screen_flow.hpp"
#include "app/states/tickable_manager.hpp"
#include "engine/tasks/cancellation.hpp"
#include "engine/tasks/task.hpp"

namespace tessaline::screens {

class TimeTracker {
public:
    static constexpr float TimeInterval = 10.0f;  // seconds

    TimeTracker(std::shared_ptr<levels::ILevelLoader> levelLoader, std::shared_ptr<app::save::User> user,
                std::shared_ptr<app::states::TickableManager> tickableManager,
                std::shared_ptr<app::states::IScreenFlow> uiService);
    ~TimeTracker();

    // The first banking runs TimeInterval after the start.
    void Start();
    void Stop();
    // One banking step (skipped while paused or failed, in the tutorial, without a level, off default levels).
    void UpdateLevelTime();

private:
    std::shared_ptr<levels::ILevelLoader> _levelLoader;
    std::shared_ptr<app::save::User> _user;
    std::shared_ptr<app::states::TickableManager> _tickableManager;
    std::shared_ptr<app::states::IScreenFlow> _uiService;
    std::optional<engine::tasks::CancellationTokenSource> _run;
};

class Playtime {
public:
    // uaPlaytime: the user-acquisition play-time milestones (IUAService.SendUaPlaytimeAnalyticEvent).
    Playtime(std::shared_ptr<app::ports::profile::IPlayerProfileService> playerProfileService,
             std::function<void()> uaPlaytime);
    ~Playtime();

    void Start();
    void Stop();
    // One counted second.
    void Step();
    int CountedSeconds() const { return _playtime; }

private:
    std::shared_ptr<app::ports::profile::IPlayerProfileService> _playerProfileService;
    std::function<void()> _uaPlaytime;
    int _playtime = 0;
    int _minutes = 0;
    std::optional<engine::tasks::CancellationTokenSource> _run;
};

}  // namespace tessaline::screens
