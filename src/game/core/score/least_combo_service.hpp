#pragma once
#include "app/services/score/i_combo_service.hpp"

namespace tessaline::game::score {

// Least form until combos exist.
class LeastComboService : public app::services::score::IComboService {
public:
    void Initialize() override { initialized = true; }
    bool initialized = false;
};

}  // namespace tessaline::game::score
