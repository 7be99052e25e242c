#pragma once
#include "app/ports/score/i_combo_service.hpp"

namespace tessaline::game::score {

// Least form until combos exist.
class LeastComboService : public app::ports::score::IComboService {
public:
    void Initialize() override { initialized = true; }
    bool initialized = false;
};

}  // namespace tessaline::game::score
