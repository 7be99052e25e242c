#pragma once
#include "app/services/score/i_score_service.hpp"

namespace tessaline::game::score {

// Least form until scoring exists.
class LeastScoreService : public app::services::score::IScoreService {
public:
    void Initialize() override { initialized = true; }
    bool initialized = false;
};

}  // namespace tessaline::game::score
