#pragma once

namespace tessaline::app::services::score {

class IScoreService {
public:
    virtual ~IScoreService() = default;
    // Subscribes the score service to the gameplay signals it counts.
    virtual void Initialize() = 0;
};

}  // namespace tessaline::app::services::score
