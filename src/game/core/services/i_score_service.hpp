#pragma once

namespace tessaline::game {

class IScoreService {
public:
    virtual ~IScoreService() = default;
    // Subscribes the score service to the gameplay signals it counts.
    virtual void Initialize() = 0;
};

// Least form until scoring exists.
class LeastScoreService : public IScoreService {
public:
    void Initialize() override { initialized = true; }
    bool initialized = false;
};

}  // namespace tessaline::game
