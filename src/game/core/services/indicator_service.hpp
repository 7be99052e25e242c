#pragma once

namespace tessaline::game {

// Per-level category indicator settings. Least form until the word game core builds it.
class IndicatorService {
public:
    virtual ~IndicatorService() = default;
    virtual void Initialize() { initialized = true; }
    bool initialized = false;
};

}  // namespace tessaline::game
