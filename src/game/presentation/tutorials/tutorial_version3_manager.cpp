/*
 * Drives a tutorial made of word queues, where _currentStepCount is the index of the queue being
 * played and _completedSteps records what was collected for each. Initialize subscribes and starts
 * the run; EndStep signals and plus clicks then move the index on. Passing the last queue, or a
 * skip, leads to FinishTutorial. Both delays wait on the token of _life, so cancelling it stops a
 * run between its phases. An empty _subscriptions list also serves as the sign that the run is
 * over.
 */
#include "game/presentation/tutorials/tutorial_version3_manager.hpp"

#include <algorithm>

#include "app/save/user.hpp"
#include "app/states/level_play_states.hpp"
#include "app/states/menu_states.hpp"
#include "engine/core/exceptions.hpp"
#include "engine/tasks/scheduler.hpp"
#include "game/core/words/presenter.hpp"
#include "game/presentation/tutorials/tutorial_tweens.hpp"

namespace tessaline::game::presentation {

namespace sig = app::signals;
namespace tasks = engine::tasks;
using TutorialPlacement = app::ports::analytics::TutorialStepParams::TutorialStepPlacement;

TutorialVersion3Manager::TutorialVersion3Manager(std::shared_ptr<engine::signals::SignalBus> signalBus,
                                                 std::shared_ptr<app::content::TutorialDescriptionConfig> config,
                                                 std::shared_ptr<app::states::AppStateMachine> appStateMachine,
                                                 std::shared_ptr<app::save::User> user,
                                                 std::shared_ptr<app::ports::ads::AdsServiceDecorator> adsService,
                                                 std::shared_ptr<app::ports::analytics::IAnalytics> analytics,
                                                 std::shared_ptr<app::ports::ads::IAdsEventsProvider> adsEventsProvider,
                                                 std::shared_ptr<app::states::TickableManager> tickableManager)
    : _signalBus(std::move(signalBus)),
      _config(std::move(config)),
      _appStateMachine(std::move(appStateMachine)),
      _user(std::move(user)),
      _adsService(std::move(adsService)),
      _analytics(std::move(analytics)),
      _adsEventsProvider(std::move(adsEventsProvider)),
      _tickableManager(std::move(tickableManager)) {}

// A start or finish still waiting out its delay takes its cancel branch and fires no further
// signals.
TutorialVersion3Manager::~TutorialVersion3Manager() { _life.Cancel(); }

bool TutorialVersion3Manager::IsTutorialActive() const {
    return !_user->IsTutorialFinished() || _user->IsTutorialFromSettings();
}

// Returns a copy, empty for a step with no entry, and unlike operator[] adds nothing to the map.
std::vector<std::string> TutorialVersion3Manager::CompletedStep(int step) const {
    auto it = _completedSteps.find(step);
    return it == _completedSteps.end() ? std::vector<std::string>{} : it->second;
}

// Nobody awaits these tasks: one that has already completed is dropped, and a pending one is left
// to run on through Forget.
void TutorialVersion3Manager::Start(tasks::Task<void> task) {
    if (!task.IsCompleted()) task.Forget();
}

void TutorialVersion3Manager::Initialize() {
    // Drops the handlers of an earlier run, so a second Initialize does not make each signal count
    // twice.
    Dispose();
    // A run still finishing ends here; the new run starts from step 0.
    _life.Cancel();
    // A cancelled source stays cancelled and would end the new run's delays at once, so it is
    // replaced.
    _life = tasks::CancellationTokenSource();
    _subscriptions.push_back(_signalBus->Subscribe<sig::TutorialSignals::EndStep>(
        [this](const sig::TutorialSignals::EndStep& s) { OnEndStep(s); }));
    _subscriptions.push_back(
        _signalBus->Subscribe<sig::PlusButtonSignal::PlusButtonClick>([this] { OnPlusButtonClick(); }));
    _subscriptions.push_back(_signalBus->Subscribe<sig::TutorialSignals::SkipTutorial>([this] { OnSkipTutorial(); }));
    Start(StartTutorial());
}

void TutorialVersion3Manager::Dispose() { _subscriptions.clear(); }

tasks::Task<void> TutorialVersion3Manager::StartTutorial() {
    // Reset before the active check, so old progress is gone even when no tutorial starts.
    _currentStepCount = 0;
    _completedSteps.clear();
    // A replay from the settings is in the gameplay state already; entering it again would reload.
    if (_appStateMachine && !_user->IsTutorialFromSettings() &&
        !_appStateMachine->IsCurrent<app::states::GameplayState>())
        _appStateMachine->Enter<app::states::GameplayState>();
    if (!IsTutorialActive()) co_return;
    try {
        co_await tasks::Delay(Delay, _life.Token());
    } catch (const engine::OperationCanceledException&) {
        co_return;
    }
    // FinishTutorial clears the subscriptions; without this check SequenceStarted would be
    // announced for a run that has already ended.
    if (_subscriptions.empty()) co_return;  // finished or skipped during the wait
    _signalBus->Fire(sig::TutorialSignals::SequenceStarted{});
    const auto& queues = _config->TutorialWordsQueuesVersion3();
    // The first hand gets the opening word of the first queue, or an empty string when there is
    // none.
    const std::string first = queues.empty() || queues.front().Words.empty() ? "" : queues.front().Words.front();
    _signalBus->Fire(sig::TutorialSignals::ShowHandVersion3(0, first));
    if (_adsService) _adsService->HideBanner();
}

// Records the words of the signalled chain for the current step, decides whether that step is
// complete, and then announces the next hand or finishes.
void TutorialVersion3Manager::OnEndStep(const sig::TutorialSignals::EndStep& signal) {
    const auto& queues = _config->TutorialWordsQueuesVersion3();
    // Also covers an empty configuration: with no queues, index 0 is already out of range.
    if (_currentStepCount < 0 || _currentStepCount >= static_cast<int>(queues.size())) return;
    const auto& queue = queues[static_cast<std::size_t>(_currentStepCount)];
    // Creates the entry when it is missing, so a step can have an empty list; Announce treats that
    // like no entry.
    auto& list = _completedSteps[_currentStepCount];
    std::vector<Presenter*> chain;
    // Entries that AsPresenter turns into null are left out, so the chain can be empty even when
    // the signal was not.
    for (const auto& p : signal.WordPresenters)
        if (auto* tile = AsPresenter(p)) chain.push_back(tile);
    for (const Presenter* tile : chain) {
        if (std::find(list.begin(), list.end(), tile->Word) == list.end()) list.push_back(tile->Word);
        // The category joins the list only once the group is full. With WordsCount 4, a tile at 3
        // adds just its word, while one at 4 adds its word and then the category.
        if (queue.IsContainsGroup && tile->GroupState && tile->CollectedWordsFromGroup == queue.WordsCount)
            list.push_back(tile->Category);
    }
    bool done = false;
    if (!queue.IsContainsGroup) {
        // Compares counts: for a queue of three words, two collected words leave the step open and
        // the third distinct one closes it.
        done = list.size() >= queue.Words.size();
    } else if (!chain.empty()) {
        // A group step needs two things: a tile of this chain whose group is full, and the
        // category of the first tile in the list. An empty chain leaves the step open.
        const bool group = std::any_of(chain.begin(), chain.end(), [&](const Presenter* t) {
            return t->GroupState && t->CollectedWordsFromGroup == queue.WordsCount;
        });
        done = group && std::find(list.begin(), list.end(), chain.front()->Category) != list.end();
    }
    if (done) {
        // Raised before the report, which uses the new value as a count from 1: finishing step 0
        // reports 1.
        ++_currentStepCount;
        SendAnalytics();
    }
    // With three queues the run finishes when the index reaches 3. If the step is still open, the
    // index has not moved and Announce repeats it with the latest entry.
    if (_currentStepCount >= static_cast<int>(queues.size())) {
        Start(FinishTutorial());
        return;
    }
    Announce();
}

// Within a step the hand gets the last entry collected. Just after a step closes, the new index
// has no entry yet, so the string is empty.
void TutorialVersion3Manager::Announce() {
    auto it = _completedSteps.find(_currentStepCount);
    const std::string first = it != _completedSteps.end() && !it->second.empty() ? it->second.back() : "";
    _signalBus->Fire(sig::TutorialSignals::ShowHandVersion3(_currentStepCount, first));
}

// A click closes the current step by itself, whatever its list holds, and leaves _completedSteps
// unchanged.
void TutorialVersion3Manager::OnPlusButtonClick() {
    ++_currentStepCount;
    SendAnalytics();
    if (_currentStepCount >= static_cast<int>(_config->TutorialWordsQueuesVersion3().size())) {
        Start(FinishTutorial());
        return;
    }
    _signalBus->Fire(sig::TutorialSignals::ShowHandVersion3(_currentStepCount, ""));
}

// Call it after raising the index. Time saved earlier is added to the elapsed time and then
// cleared for the next step: 5 saved and 7 elapsed report 12 and leave 0.
void TutorialVersion3Manager::SendAnalytics() {
    _user->SetLastPlayedLevelTimeSpentTutorial(_user->LastPlayedLevelTimeSpentTutorial() +
                                               _tickableManager->GetElapsedTime());
    app::ports::analytics::TutorialStepParams params;
    params.placement = _user->IsTutorialFromSettings() ? TutorialPlacement::Settings : TutorialPlacement::Install;
    params.stepOrder = _currentStepCount;
    params.secCount = _user->LastPlayedLevelTimeSpentTutorial();
    params.adsRemoved = _adsEventsProvider && _adsEventsProvider->IsAdsRemoved();
    _analytics->g_tutorial_step(params);
    _user->SetLastPlayedLevelTimeSpentTutorial(0);
}

// A skip goes straight to the finish and sends no step report.
void TutorialVersion3Manager::OnSkipTutorial() { Start(FinishTutorial()); }

tasks::Task<void> TutorialVersion3Manager::FinishTutorial() {
    // Comes first, so no later signal, such as a second skip, can start another finish during the
    // delay.
    Dispose();
    // Set before the wait, so a finish cancelled during the delay still leaves the tutorial marked
    // as finished.
    _user->SetIsTutorialFinished(true);
    _signalBus->Fire(sig::LineRendererSignal::Clear{});
    _signalBus->Fire(sig::LineRendererSignal::ClearTutorialLines{});
    _signalBus->Fire(sig::TutorialSignals::ClearField{});
    _signalBus->Fire(sig::TutorialSignals::ShowCompletedAnimation{});
    try {
        // Leaves time between the completed animation and the state change. If cancelled here,
        // SequenceEnded, the new state and the banner are all left out.
        co_await tasks::Delay(DelayBeforeWinView, _life.Token());
    } catch (const engine::OperationCanceledException&) {
        co_return;
    }
    _signalBus->Fire(sig::TutorialSignals::SequenceEnded{});
    TutorialTweens::Pause();
    if (_appStateMachine) _appStateMachine->Enter<app::states::TutorialCompletedState>();
    if (_adsService) _adsService->ShowBanner();
}

}  // namespace tessaline::game::presentation
