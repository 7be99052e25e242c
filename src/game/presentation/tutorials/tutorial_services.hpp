#pragma once
// The tutorial services in their plain form: no tutorial sequence or step is built, and the in-level tutorial
// manager has nothing to start or stop.
#include "engine/di/disposable.hpp"
#include "engine/di/initializable.hpp"

namespace tessaline::game::presentation {

class TutorialGamePlayManager : public engine::di::IInitializable, public engine::di::IDisposable {
public:
    void Initialize() override {}
    void Dispose() override {}
};

class TutorialSequenceFactory {};

class TutorialStepFactory {};

class TutorialVersion3Manager {};

}  // namespace tessaline::game::presentation
