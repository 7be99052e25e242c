#pragma once
// TutorialSequence<TStep>: a queue of tutorial steps run one after another in a frame-stepped routine.
// Start() enters the gameplay state (the tutorial level), starts the routine and listens for SkipTutorial.
// The routine fills the queue (InitializeSteps), announces SequenceStarted, hides the banner and runs the
// steps while more than one is queued (the last queued step never runs); then it marks the tutorial finished,
// clears the lines and the field, shows the completed animation, and one second later announces
// SequenceEnded, pauses the tutorial's tweens, enters TutorialCompletedState and shows the banner.
// A skip completes and kills the tutorial's tweens, empties the queue and marks the tutorial finished; the
// running step ends by its own skip handling and the routine goes on with the same finishing steps.
// The routine keeps the sequence alive until it ends. Main loop only.
#include <deque>
#include <memory>

#include "app/device/coroutine_runner.hpp"
#include "app/save/user.hpp"
#include "app/ports/ads/ads_service_decorator.hpp"
#include "app/signals/feature_signals.hpp"
#include "app/states/app_state_machine.hpp"
#include "app/states/level_play_states.hpp"
#include "app/states/menu_states.hpp"
#include "engine/di/deps.hpp"
#include "engine/signals/signal_bus.hpp"
#include "engine/tasks/scheduler.hpp"
#include "game/presentation/tutorials/tutorial_factories.hpp"
#include "game/presentation/tutorials/tutorial_step.hpp"
#include "game/presentation/tutorials/tutorial_tweens.hpp"

namespace tessaline::game::presentation {

class ITutorialSequence {
public:
    virtual ~ITutorialSequence() = default;
};

template <class TTutorialStep>
class TutorialSequence : public ITutorialSequence,
                         public std::enable_shared_from_this<TutorialSequence<TTutorialStep>> {
public:
    using Dependencies =
        engine::di::Deps<app::save::User, engine::signals::SignalBus, app::ports::ads::AdsServiceDecorator,
                         TutorialStepFactory, app::states::AppStateMachine, app::device::ICoroutineRunner>;
    TutorialSequence(std::shared_ptr<app::save::User> user, std::shared_ptr<engine::signals::SignalBus> signalBus,
                     std::shared_ptr<app::ports::ads::AdsServiceDecorator> adsService,
                     std::shared_ptr<TutorialStepFactory> stepFactory,
                     std::shared_ptr<app::states::AppStateMachine> appStateMachine,
                     std::shared_ptr<app::device::ICoroutineRunner> coroutineRunner)
        : _user(std::move(user)),
          _signalBus(std::move(signalBus)),
          _adsService(std::move(adsService)),
          _stepFactory(std::move(stepFactory)),
          _appStateMachine(std::move(appStateMachine)),
          _coroutineRunner(std::move(coroutineRunner)) {}

    void Start() {
        // A replay from the settings is in the gameplay state already; entering it again would reload.
        if (!_appStateMachine->template IsCurrent<app::states::GameplayState>())
            _appStateMachine->template Enter<app::states::GameplayState>();
        auto self = this->shared_from_this();
        _routine = _coroutineRunner->StartCoroutine(
            [self](engine::tasks::CancellationToken token) { return self->Tutorial(token); });
        _skip = _signalBus->Subscribe<app::signals::TutorialSignals::SkipTutorial>([this] { OnTutorialSkip(); });
    }

    bool IsFinished() const { return _finished; }
    std::size_t QueuedSteps() const { return _steps.size(); }

protected:
    virtual void InitializeSteps() = 0;

    std::shared_ptr<TTutorialStep> CreateStep() {
        auto step = _stepFactory->template Create<TTutorialStep>();
        _steps.push_back(step);
        return step;
    }

private:
    engine::tasks::Task<void> Tutorial(engine::tasks::CancellationToken token) {
        namespace sig = app::signals;
        _steps.clear();
        InitializeSteps();
        _signalBus->Fire(sig::TutorialSignals::SequenceStarted{});
        if (_adsService) _adsService->HideBanner();
        while (_steps.size() > 1) {
            auto step = _steps.front();
            _steps.pop_front();
            co_await step->Run(token);
        }
        _user->SetIsTutorialFinished(true);
        _signalBus->Fire(sig::LineRendererSignal::Clear{});
        _signalBus->Fire(sig::LineRendererSignal::ClearTutorialLines{});
        _signalBus->Fire(sig::TutorialSignals::ClearField{});
        _signalBus->Fire(sig::TutorialSignals::ShowCompletedAnimation{});
        co_await engine::tasks::Delay(1000, token);
        _skip.Unsubscribe();
        _signalBus->Fire(sig::TutorialSignals::SequenceEnded{});
        TutorialTweens::Pause();
        _appStateMachine->template Enter<app::states::TutorialCompletedState>();
        if (_adsService) _adsService->ShowBanner();
        _finished = true;
        co_await engine::tasks::NextFrame(token);
    }

    void OnTutorialSkip() {
        TutorialTweens::Kill(true);
        _steps.clear();
        _user->SetIsTutorialFinished(true);
    }

    std::deque<std::shared_ptr<TTutorialStep>> _steps;
    std::shared_ptr<app::save::User> _user;
    std::shared_ptr<engine::signals::SignalBus> _signalBus;
    std::shared_ptr<app::ports::ads::AdsServiceDecorator> _adsService;
    std::shared_ptr<TutorialStepFactory> _stepFactory;
    std::shared_ptr<app::states::AppStateMachine> _appStateMachine;
    std::shared_ptr<app::device::ICoroutineRunner> _coroutineRunner;
    app::device::CoroutineHandle _routine;
    engine::signals::Subscription _skip;
    bool _finished = false;
};

// The classic first-level tutorial: eight steps with hands 0 to 7, index 5 ending when words are added; the
// sequence runs the first seven.
class TutorialSteps final : public TutorialSequence<TutorialStep> {
public:
    using TutorialSequence<TutorialStep>::TutorialSequence;
    static constexpr int kStepCount = 8;

protected:
    void InitializeSteps() override {
        for (int index = 0; index < kStepCount; ++index)
            CreateStep()->SetDelay(0).ShowHand(index).EndCondition(
                index == 5 ? TutorialStepEndCondition::AddWords : TutorialStepEndCondition::StepCompleted);
    }
};

}  // namespace tessaline::game::presentation
