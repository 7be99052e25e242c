#pragma once
// The user-acquisition milestones: level starts, minutes of play and level numbers reached within the day-0,
// day-3 and day-7 windows after the first start, and one hour of play on the first day. A milestone fires once
// for every window that still covers the day. The one-hour timer is cancelled on Dispose.
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "app/ports/analytics/i_analytics.hpp"
#include "app/ports/analytics/i_ua_service.hpp"
#include "app/ports/profile/i_player_profile_service.hpp"
#include "engine/di/deps.hpp"
#include "engine/di/disposable.hpp"
#include "engine/signals/signal_bus.hpp"
#include "engine/tasks/cancellation.hpp"
#include "engine/tasks/task.hpp"

namespace tessaline::services::backend::analytics {

class UAService : public app::ports::analytics::IUAService, public engine::di::IDisposable {
public:
    static constexpr int ZeroDay = 0;
    static constexpr int ThirdDay = 3;
    static constexpr int SevenDay = 7;
    static constexpr int OneHourMs = 60 * 60 * 1000;
    static const std::vector<int>& ConcreteLevelEventDays();
    static const std::vector<int>& FinishConcreteLevels();
    static const std::map<int, std::vector<int>>& NumberOfStartsLevels();
    static const std::map<int, std::vector<int>>& DayPlaytimes();
    // The windows that cover the day: 0, 3 and 7 on day 0; 3 and 7 on days 1-3; 7 on days 4-7; none else.
    static std::vector<int> WindowsOf(int daysInGame);

    using Dependencies = engine::di::Deps<engine::signals::SignalBus, app::ports::analytics::IAnalytics,
                                          app::ports::profile::IPlayerProfileService>;
    UAService(std::shared_ptr<engine::signals::SignalBus> signalBus,
              std::shared_ptr<app::ports::analytics::IAnalytics> analytics,
              std::shared_ptr<app::ports::profile::IPlayerProfileService> profile);

    void Initialize() override;
    void SendUaFinishLevelAnalyticEvent(int level) override;
    void SendUaPlaytimeAnalyticEvent() override;
    void SendUaNumberOfStartsAnalyticEvent();
    void Dispose() override;
    bool IsZeroDay() const { return _isZeroDay; }

private:
    engine::tasks::Task<void> ZeroDayTimer(engine::tasks::CancellationToken token);

    std::shared_ptr<engine::signals::SignalBus> _signalBus;
    std::shared_ptr<app::ports::analytics::IAnalytics> _analytics;
    std::shared_ptr<app::ports::profile::IPlayerProfileService> _profile;
    std::optional<engine::signals::Subscription> _startsSubscription;
    std::optional<engine::tasks::CancellationTokenSource> _timer;
    bool _isZeroDay = false;
};

}  // namespace tessaline::services::backend::analytics
