#pragma once
#include <memory>

#include "app/bootstrap/i_initial_sequence_step.hpp"
#include "app/states/base_game_state.hpp"
#include "engine/di/deps.hpp"

namespace tessaline::app::bootstrap {

// First application state: asks for TargetFrameRate frames per second and starts the ordered start-up steps
// without waiting. Each step is awaited before the next starts (a step that completes at once lets the next
// start in the same frame); a step that throws is logged with its name and the sequence goes on.
class InitializationState : public states::BaseGameState {
public:
    static constexpr int TargetFrameRate = 60;

    using Dependencies = engine::di::Deps<InitialSequenceSteps>;
    explicit InitializationState(std::shared_ptr<InitialSequenceSteps> initialSequenceSteps)
        : _initialSequenceSteps(std::move(initialSequenceSteps)) {}

    engine::tasks::Task<void> OnEnter() override;
    void OnExit() override {}
    engine::tasks::Task<void> InitializeBootstrap();

    const InitialSequenceSteps& Steps() const { return *_initialSequenceSteps; }
    // True once every step has run (ended or failed).
    bool IsSequenceFinished() const { return *_sequenceFinished; }

private:
    std::shared_ptr<const InitialSequenceSteps> _initialSequenceSteps;
    std::shared_ptr<bool> _sequenceFinished = std::make_shared<bool>(false);
};

}  // namespace tessaline::app::bootstrap
