#pragma once
// What the level-type analytics read of the daily challenge: the selected day and the counters of the current
// daily attempt. Served by the daily_bonus module.
#include <cstdint>

#include "platform/time/date_time.hpp"

namespace tessaline::app::ports::analytics {

// The counters of the current daily attempt.
struct DailyChallengeAnalyticsData {
    std::int32_t MistakesDone = 0;
    std::int32_t BoostersUsed = 0;
    std::int32_t BroomBoosterUsing = 0;
    std::int32_t SecondChances = 0;
    // Whole seconds.
    std::int32_t PlayTime = 0;
};

class IDailyChallengeAnalyticsSource {
public:
    virtual ~IDailyChallengeAnalyticsSource() = default;
    virtual platform::time::DateTime SelectedChallengeDate() const = 0;
    virtual DailyChallengeAnalyticsData AnalyticsData() const = 0;
};

}  // namespace tessaline::app::ports::analytics
