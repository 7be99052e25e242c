#pragma once

namespace tessaline::app::ports::score {

class IComboService {
public:
    virtual ~IComboService() = default;
    // Subscribes the combo service to its gameplay signals.
    virtual void Initialize() = 0;
};

}  // namespace tessaline::app::ports::score
