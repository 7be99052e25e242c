#pragma once

namespace tessaline::game {

class IComboService {
public:
    virtual ~IComboService() = default;
    // Subscribes the combo service to its gameplay signals.
    virtual void Initialize() = 0;
};

// Least form until combos exist.
class LeastComboService : public IComboService {
public:
    void Initialize() override { initialized = true; }
    bool initialized = false;
};

}  // namespace tessaline::game
