#pragma once
// The game's analytics facade: one operation per event, each sending exactly one event through
// AnalyticsServiceWrapper. Main thread only.
#include <string>

namespace tessaline::app::services::analytics {

// ShuffleShowParams and ShuffleActionParams.
struct ShuffleParams {
    int levelOrder = 0;
    std::string levelId;
    bool randomLevel = false;
    bool adsRemoved = false;
};
enum class ShuffleAction : int { Shuffle = 0, Restart = 1 };

class IAnalytics {
public:
    virtual ~IAnalytics() = default;
    // "g_shuffle_show".
    virtual void g_shuffle_show(const ShuffleParams& params) = 0;
    // "g_shuffle_action".
    virtual void g_shuffle_action(const ShuffleParams& params, ShuffleAction action) = 0;
    // "s_change_haptic": the new vibration state and the stored level index.
    virtual void s_change_haptic(bool hapticNew, int levelOrder) = 0;
};

}  // namespace tessaline::app::services::analytics
