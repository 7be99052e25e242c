/*
 * Answers score and multiplier queries with constants and subscribes to nothing, so no gameplay
 * changes its results.
 */
#pragma once
#include "app/ports/score/i_score_service.hpp"

namespace tessaline::game::score {

// Least form until scoring exists: no score, no bests.
class LeastScoreService : public app::ports::score::IScoreService {
public:
    using ScoreViewData = app::ports::score::ScoreViewData;
    void Initialize() override { initialized = true; }
    app::save::ScoreData& ScoreData() override { return _scoreData; }
    int ScoreValue() override { return 0; }
    int ComboMultiplier() override { return 0; }
    ScoreViewData TodayScore() override { return {}; }
    ScoreViewData WeeklyScore() override { return {}; }
    ScoreViewData MonthlyScore() override { return {}; }
    ScoreViewData AllTimeScore() override { return {}; }
    bool initialized = false;

private:
    // ScoreData hands this out by mutable reference, so callers' changes persist here and the
    // reference must not outlive the service.
    app::save::ScoreData _scoreData;
};

}  // namespace tessaline::game::score
