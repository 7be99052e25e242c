#pragma once
// The daily-challenge manager in its plain form: no daily window is opened, so no day is selected and no day
// record is answered; the play-time and skip values are kept for whoever reads them.
#include <cstdint>
#include <memory>

#include "app/save/daily_challenge_data.hpp"
#include "engine/di/disposable.hpp"
#include "engine/di/initializable.hpp"
#include "platform/time/date_time.hpp"

namespace tessaline::features::daily_bonus {

struct DailyChallengeAnalyticsData {
    std::int32_t PlayTime = 0;
};

class DailyChallengeManager : public engine::di::IInitializable, public engine::di::IDisposable {
public:
    void Initialize() override {}
    void Dispose() override {}

    const platform::time::DateTime& SelectedChallengeDate() const { return _selectedChallengeDate; }
    DailyChallengeAnalyticsData& AnalyticsData() { return _analyticsData; }
    void SetupPlayTime(float time) { _analyticsData.PlayTime = static_cast<std::int32_t>(time); }
    // No day record exists to clear.
    void ClearLastSave() {}
    std::shared_ptr<app::save::DayChallengeData> GetActualDailyData() const { return nullptr; }
    void SetSkipEventState(bool state) { _skipEventState = state; }
    bool SkipEventState() const { return _skipEventState; }

private:
    platform::time::DateTime _selectedChallengeDate;
    DailyChallengeAnalyticsData _analyticsData;
    bool _skipEventState = false;
};

}  // namespace tessaline::features::daily_bonus
