#pragma once
// The two composite start-up steps.
#include <memory>

#include "app/bootstrap/background_loading_provider.hpp"
#include "app/bootstrap/i_initial_sequence_step.hpp"
#include "foundation/logging/i_logger.hpp"

namespace tessaline::app::bootstrap {

// Starts every step in list order without waiting in between (each runs to its first wait) and completes when
// all have completed. A step that fails is logged with its name; the others still count.
class ParallelProcessorState : public IInitialSequenceStep {
public:
    explicit ParallelProcessorState(InitialSequenceSteps initialSequenceSteps);
    engine::tasks::Task<void> Initialize(engine::tasks::CancellationToken token) override;
    const InitialSequenceSteps& Steps() const { return _initialSequenceSteps; }

private:
    InitialSequenceSteps _initialSequenceSteps;
};

// Runs its steps one after another, but lets start-up go on after SyncWaitingTime seconds: the steps then go
// on in the background and the provider switches to background loading.
class BackgroundProcessorState : public IInitialSequenceStep {
public:
    static constexpr int SyncWaitingTime = 5;

    BackgroundProcessorState(std::shared_ptr<BackgroundLoadingProvider> backgroundLoadingProvider,
                             InitialSequenceSteps backgroundSequenceSteps);
    engine::tasks::Task<void> Initialize(engine::tasks::CancellationToken token) override;
    engine::tasks::Task<void> InitializeSteps(engine::tasks::CancellationToken token);
    const InitialSequenceSteps& Steps() const { return _backgroundSequenceSteps; }

private:
    std::shared_ptr<BackgroundLoadingProvider> _backgroundLoadingProvider;
    InitialSequenceSteps _backgroundSequenceSteps;
    std::shared_ptr<foundation::logging::ILogger> _logger;
};

}  // namespace tessaline::app::bootstrap
