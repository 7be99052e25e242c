#pragma once
// The daily clue generator in its plain form: it holds no clue commands, so it generates no clue.
#include "engine/di/disposable.hpp"
#include "engine/di/initializable.hpp"

namespace tessaline::features::daily_bonus {

class DailyChallengeCluesGenerator : public engine::di::IInitializable, public engine::di::IDisposable {
public:
    void Initialize() override {}
    void Dispose() override {}
};

}  // namespace tessaline::features::daily_bonus
