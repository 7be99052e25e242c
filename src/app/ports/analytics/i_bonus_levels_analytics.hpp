#pragma once
// The bonus levels' own analytics events, as the bonus-level manager hands them to its callers. Main thread
// only.

namespace tessaline::app::ports::analytics {

class IBonusLevelsAnalytics {
public:
    virtual ~IBonusLevelsAnalytics() = default;
    // "g_tutorial_step" of the bonus greeting: placement Level, step_order 1, sec_count = stepTimePassed
    // (whole seconds), ads_removed, type BonusLevel.
    virtual void SendTutorialEvent(int stepTimePassed) = 0;
};

}  // namespace tessaline::app::ports::analytics
