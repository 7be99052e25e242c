#pragma once
// The user-acquisition milestone events: level starts, minutes of play and level numbers reached within the
// first day, three days and week, and one hour of play on the first day. Served by the backend module. Main
// thread only.

namespace tessaline::app::ports::analytics {

class IUAService {
public:
    virtual ~IUAService() = default;
    // Subscribes the level-starts check; on the first day also starts the one-hour timer. Called once.
    virtual void Initialize() = 0;
    // The win screen, with the player's current (already advanced) level index.
    virtual void SendUaFinishLevelAnalyticEvent(int level) = 0;
    // The play-time counter, each time the counted minutes change.
    virtual void SendUaPlaytimeAnalyticEvent() = 0;
};

}  // namespace tessaline::app::ports::analytics
