/*
 * Runs the main menu from its creation to the start of a level. Awake prepares the labels and an
 * early play tap, OnShow settles the save, chooses the views and attaches buttons and listeners,
 * and OnHide detaches them. A tap goes through StartGame, which holds it back until OnShow has set
 * _opened and lets one start through per opening by means of _starting. The start itself runs in
 * the free coroutine StartLevel on shared services, because it hides the screens, this one
 * included. The view setters work out their state anew from the services, so the signal, pause and
 * locale handlers simply call them again.
 */
#include "app/ports/daily_bonus/i_daily_challenge_manager.hpp"
#include "screens/menus/main_menu_screen.hpp"

#include "app/config/config_providers.hpp"
#include "app/save/user.hpp"
#include "app/signals/feature_signals.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "app/states/app_state_machine.hpp"
#include "app/states/level_play_states.hpp"
#include "engine/localization/localization_settings.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/scene/until_destroyed.hpp"
#include "engine/tasks/scheduler.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"
#include "screens/controls/template_refs.hpp"

namespace tessaline::screens {

namespace keys = app::content::screen_keys;

using app::ports::ads::InterstitialPlacement;
using app::ports::analytics::StartLevelPlacement;

namespace {
auto Log() { return foundation::logging::LogManager::GetLogger<MainMenuScreen>(); }

// Runs after the screen is gone: it holds the services, never the screen.
engine::tasks::Task<void> StartLevel(bool isNew, std::shared_ptr<app::save::User> user,
                                     std::shared_ptr<app::states::IScreenFlow> screenFlow,
                                     std::shared_ptr<app::states::AppStateMachine> machine,
                                     std::shared_ptr<app::ports::analytics::IAnalyticsByLevelTypeService> analytics,
                                     std::shared_ptr<app::ports::ads::AdsServiceDecorator> ads) {
    // Both branches hide the screens, enter GameplayState and only then ask for the interstitial,
    // so entering the level does not wait for the ad. A new start wipes the saved progress before
    // the state is entered; a continued one leaves it in place.
    if (isNew) {
        user->ClearLevelProgress();
        screenFlow->HideAllScreens(false);
        machine->Enter<app::states::GameplayState>();
        analytics->StartLevelEvent(StartLevelPlacement::Main);
        co_await ads->ShowInterstitialAsync(InterstitialPlacement::MainStart, false);
    } else {
        auto progress = user->LevelProgress();
        // A save without progress, or with progress that has no level id, is reported with an
        // empty id instead of dereferencing nothing.
        analytics->ContinueGame(progress && progress->LevelId() ? *progress->LevelId() : std::string());
        screenFlow->HideAllScreens(false);
        machine->Enter<app::states::GameplayState>();
        co_await ads->ShowInterstitialAsync(InterstitialPlacement::MainContinue, false);
    }
}
}  // namespace

void MainMenuScreen::Inject(Dependencies deps) {
    _deps = std::move(deps);
    // The base takes its service from the stored _deps, because deps has already been moved from.
    UIScreen::Inject(_deps.Get<foundation::ui_core::IUiService>());
}

void MainMenuScreen::Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) {
    UIScreen::Deserialize(fields, ctx);
    playGameButton = RefComponent<NewGameButtonSecond>(fields, "playGameButton", ctx);
    settingsButton = RefComponent<engine::ui::Button>(fields, "settingsButton", ctx);
    forceDailyView = RefObject(fields, "forceDailyView", ctx);
    notForceDailyView = RefObject(fields, "notForceDailyView", ctx);
    dailyCompletedView = RefObject(fields, "dailyCompletedView", ctx);
    dailyDisabled = RefObject(fields, "dailyDisabled", ctx);
    logo = RefObject(fields, "logo", ctx);
    logoUp = RefObject(fields, "logoUp", ctx);
    bestScoreView = RefComponent<game::presentation::BestScoreView>(fields, "bestScoreView", ctx);
    dailyChallengeButtonTutorial = RefObject(fields, "dailyChallengeButtonTutorial", ctx);
    noAdsButtons = RefObjects(fields, "noAdsButtons", ctx);
}

// Covers a screen destroyed without a hide. The collector was given a raw pointer to this screen
// and the signal handlers capture it, so both must be let go before the object is gone. After a
// normal hide there is nothing left to remove.
MainMenuScreen::~MainMenuScreen() { Unsubscribe(); }

void MainMenuScreen::Awake() {
    UIScreen::Awake();
    // The labels are right before the fade-in draws them (OnShow runs after the fade), and the play button
    // takes a tap from then on: one made before the opening has settled runs right after it.
    if (!_deps.Get<app::save::User>()) return;
    SetBestScore();
    auto* play = playGameButton.Get();
    if (!play) return;
    play->SetButtonTextNow();
    // OnShow binds the same _playBinding again. Until it has run for the first time, _opened is
    // false and a tap that arrives here is only noted by StartGame.
    _playBinding.Bind(play->GetSceneObject().GetComponent<engine::ui::Button>(), *this, [this] { StartGame(); });
}

void MainMenuScreen::Start() {
    // Beneath the other screens (the loading screen above all) before its first frame is drawn: the
    // factory places a new screen last, after its Awake.
    GetSceneObject().SetAsFirstSibling();
}

void MainMenuScreen::OnShow() {
    _cancellation.emplace();
    // Reopens the gate that StartGame closed, so a menu shown again can start another level.
    _starting = false;
    _deps.Get<app::ports::daily_bonus::IDailyChallengeManager>()->ClearLastSave();
    // Comes before the signal and the labels because it may clear the level progress; what follows
    // then works from the settled save.
    CheckLevelProgressOnStart();
    _deps.Get<engine::signals::SignalBus>()->Fire<app::signals::GameplaySignal::MenuScreenLoaded>();
    if (auto* play = playGameButton.Get()) play->SetButtonText();
    SetDailyViews();
    SetLogo();
    StartDailyTutorial();
    SetBestScore();

    _playBinding.Bind(playGameButton ? playGameButton->Button() : nullptr, *this, [this] { StartGame(); });
    _settingsBinding.Bind(settingsButton.Get(), *this, [this] { OnSettingsButtonClick(); });
    // The flag keeps the screen from being added twice if OnShow runs again without a hide, and
    // tells Unsubscribe whether there is a listener to remove.
    if (!_pauseListening) {
        _deps.Get<foundation::app_events::IApplicationEventsListenerCollector>()->AddListener(
            this, foundation::app_events::ListenerPriorityLevel::Normal);
        _pauseListening = true;
    }
    namespace sig = app::signals;
    auto& bus = *_deps.Get<engine::signals::SignalBus>();
    // The handlers capture this screen, so their subscriptions are held in members that
    // Unsubscribe empties; they must not outlive it.
    _subscriptions.push_back(bus.Subscribe<sig::DailyChallengeSignals::EndTutorialStep>(
        [this] { SetActive(dailyChallengeButtonTutorial, false); }));
    _subscriptions.push_back(bus.Subscribe<sig::RemoveAdsSignal>([this] {
        for (auto& button : noAdsButtons) SetActive(button, false);
    }));
    _subscriptions.push_back(bus.Subscribe<sig::EventsSignal::FinishEvent>([this] { RefreshEvents(); }));
    _subscriptions.push_back(bus.Subscribe<sig::EventsSignal::StartEvent>([this] { RefreshEvents(); }));
    _subscriptions.push_back(bus.Subscribe<sig::EventsSignal::ContentDownloaded>([this] {
        if (auto* play = playGameButton.Get()) play->SetButtonText();
    }));
    if (auto* settings = engine::localization::LocalizationSettings::Instance())
        _localeChanged = settings->SubscribeSelectedLocaleChanged([this](const auto&) { OnLocaleChanged(); });

    _deps.Get<app::states::IScreenFlow>()->HideScreen<keys::GameplayUi>(true);
    // Covers ads removed before this opening; the RemoveAdsSignal handler above covers a removal
    // made while the menu is open.
    if (_deps.Get<app::ports::ads::IAdsEventsProvider>()->IsAdsRemoved())
        for (auto& button : noAdsButtons) SetActive(button, false);
    // Set once the save, views and bindings are ready. From here on StartGame acts at once, and a
    // tap noted earlier is carried out below.
    _opened = true;
    if (!_startRequested) return;
    // After the show has ended: the state that showed the menu has then finished entering.
    auto startNextFrame = [](MainMenuScreen* self) -> engine::tasks::Task<void> {
        co_await engine::scene::UntilDestroyed(*self, engine::tasks::NextFrame(self->DestroyToken()));
        self->StartGame();
    };
    // The screen goes in as a parameter, not a capture: a coroutine keeps its parameters in its
    // own frame, while captures live in the lambda object, which is gone when OnShow returns,
    // before the next frame.
    startNextFrame(this).Forget();
}

void MainMenuScreen::OnHide() {
    _playBinding.Unbind();
    _settingsBinding.Unbind();
    Unsubscribe();
    if (_cancellation) _cancellation->Cancel();
    _cancellation.reset();
}

void MainMenuScreen::Unsubscribe() {
    // Guarded by the flag, so both OnHide and the destructor can call this, and a menu that was
    // never shown asks nothing of _deps here.
    if (_pauseListening) _deps.Get<foundation::app_events::IApplicationEventsListenerCollector>()->RemoveListener(this);
    _pauseListening = false;
    _subscriptions.clear();
    _localeChanged.reset();
}

engine::tasks::Task<void> MainMenuScreen::OnPause(bool, engine::tasks::CancellationToken) {
    // The force view is shown only for the ForceChallenge state, read when the views were chosen.
    if (auto* force = forceDailyView.Get(); force && force->IsActiveSelf()) SetDailyViews();
    return engine::tasks::CompletedTask();
}

void MainMenuScreen::RefreshEvents() {
    // The event banners follow the same signals themselves; the play label and the logo are refreshed here.
    if (auto* play = playGameButton.Get()) play->SetButtonText();
    SetLogo();
}

void MainMenuScreen::OnLocaleChanged() {
    SetDailyViews();
    RefreshEvents();  // refreshes the play label too
    SetBestScore();
}

void MainMenuScreen::CheckLevelProgressOnStart() {
    // Read before anything is changed: both blocks below need the record, and the last line erases
    // it.
    const auto info = _deps.Get<app::save::User>()->FailShowedInfo();
    if (_deps.Get<app::save::User>()->FailShowed()) {
        // Lowered as part of settling, so a later opening does not report the same fail again.
        _deps.Get<app::save::User>()->SetFailShowed(false);
        if (info) {
            _deps.Get<app::ports::analytics::IAnalyticsByLevelTypeService>()->FailLevelEvent(
                info->FailScreenPlacement, levels::LevelType::Default);
        } else {
            foundation::logging::LogWarning(Log(), "A pending fail without its record; not reported");
        }
        // The progress goes even when the record is missing, so the failed attempt is not left to
        // be continued.
        _deps.Get<app::save::User>()->ClearLevelProgress();
    }
    // Tested apart from the flag above, because NoMoreMovesScreen raises FailShowed for Default
    // levels only but leaves a record for the other types too. A lost daily challenge is therefore
    // recognised by its record alone.
    if (info && info->LevelInfo && info->LevelInfo->levelType == levels::LevelType::DailyChallenge) {
        _deps.Get<app::ports::analytics::IAnalyticsByLevelTypeService>()->FailDailyLevelOnExit(*info);
        _deps.Get<app::ports::daily_bonus::IDailyChallengeManager>()->ClearLastSave();
        _deps.Get<app::ports::daily_bonus::IDailyChallengeManager>()->UpdateUnfinishedData();
    }
    if (info) _deps.Get<app::save::User>()->SetFailShowedInfo(nullptr);
}

void MainMenuScreen::SetDailyViews() {
    using app::ports::daily_bonus::ButtonState;
    auto daily = _deps.Get<app::ports::daily_bonus::IDailyChallengeManager>();
    const ButtonState state = daily->GetDailyButtonState();
    bool force = false, open = false, completed = false, disabled = false;
    // The order decides which of the four views wins, and exactly one flag ends up true. A daily
    // that is not activated or is locked beats everything else; an available menu tutorial beats
    // the button state. For example, ForceChallenge with that tutorial available gives open, so
    // the play button is not hidden; the same state without the tutorial gives force.
    if (!daily->IsActivated() || state == ButtonState::Locked)
        disabled = true;
    else if (daily->IsDailyTutorialAvailable(app::save::TutorialType::DailyChallengeMenu))
        open = true;
    else if (state == ButtonState::NewChallenge)
        open = true;
    else if (state == ButtonState::ForceChallenge)
        force = true;
    else
        completed = true;
    SetActive(forceDailyView, force);
    SetActive(notForceDailyView, open);
    SetActive(dailyCompletedView, completed);
    SetActive(dailyDisabled, disabled);
    if (force)
        if (auto* play = playGameButton.Get()) {
            // The shadow is looked up by name under the same parent: an object named Play is
            // paired with PlayShadow. Renaming one in the template without the other leaves the
            // shadow on screen.
            auto& object = play->GetSceneObject();
            object.SetActive(false);
            // Its drop shadow goes with it.
            if (auto* parent = object.GetParent())
                if (auto* shadow = parent->Find(object.GetName() + "Shadow")) shadow->SetActive(false);
        }
    if (auto* play = playGameButton.Get()) play->SetButtonText();
}

void MainMenuScreen::StartDailyTutorial() {
    if (!_deps.Get<app::ports::daily_bonus::IDailyChallengeManager>()->IsDailyTutorialAvailable(
            app::save::TutorialType::DailyChallengeGreeting))
        return;
    // Runs on the services alone: the wait is not tied to the screen.
    [](std::shared_ptr<app::states::IScreenFlow> flow) -> engine::tasks::Task<void> {
        // Closing the menu does not end this wait, so the test after it decides: the popup is
        // dropped when the menu is no longer shown or the gameplay screen is. The flow is a
        // by-value parameter, so the coroutine frame keeps it alive.
        co_await engine::tasks::Delay(DailyChallengeTutorialTimeOutValue);
        // Not over a level started meanwhile.
        if (!flow->IsScreenShown<keys::MainMenuScreen>() || flow->IsScreenShown<keys::GameplayUi>()) co_return;
        flow->ShowScreen<keys::DailyChallengeGreetingTutorial>(false);
    }(_deps.Get<app::states::IScreenFlow>())
                                                              .Forget();
}

void MainMenuScreen::SetLogo() {
    // Either one is enough: with the daily challenge not activated but an event running, logo is
    // shown and logoUp hidden.
    const bool dailyOrEvent = _deps.Get<app::ports::daily_bonus::IDailyChallengeManager>()->IsActivated() ||
                              _deps.Get<app::ports::events::IEventService>()->HasActiveEvents();
    SetActive(logo, dailyOrEvent);
    SetActive(logoUp, !dailyOrEvent);
}

void MainMenuScreen::SetBestScore() {
    auto* view = bestScoreView.Get();
    if (!view) return;
    // Needs both the config switch and a level index of at least 2: index 1 hides the view, index
    // 2 shows it. The score is read only when the view is shown.
    const bool shown = _deps.Get<app::config::ScoreAndComboConfigProvider>()->GetConfigInstance().Enable() &&
                       _deps.Get<app::save::User>()->LevelIndex() >= 2;
    view->GetSceneObject().SetActive(shown);
    if (shown) view->SetupView(_deps.Get<app::ports::score::IScoreService>()->ScoreData().AllTimeScore()).Forget();
}

void MainMenuScreen::StartGame() {
    // Too early to start: the request is remembered and OnShow repeats it a frame after the
    // opening. Several early taps still make one request.
    if (!_opened) {
        _startRequested = true;
        return;
    }
    // Stays set until the next OnShow, so further taps in this opening do nothing even if they
    // arrive before the button is disabled.
    if (_starting) return;
    _starting = true;
    if (auto* play = playGameButton.Get())
        if (auto* button = play->Button()) button->SetInteractable(false);
    // Decided while the save is still untouched, since StartLevel clears the progress on a new
    // start.
    const bool isNew = NewGameButtonSecond::IsNewLevel(*_deps.Get<app::save::User>());
    StartLevel(isNew, _deps.Get<app::save::User>(), _deps.Get<app::states::IScreenFlow>(),
               _deps.Get<app::states::AppStateMachine>(),
               _deps.Get<app::ports::analytics::IAnalyticsByLevelTypeService>(),
               _deps.Get<app::ports::ads::AdsServiceDecorator>())
        .Forget();
}

void MainMenuScreen::OnSettingsButtonClick() {
    _deps.Get<app::states::IScreenFlow>()->ShowScreen<keys::SettingsScreen>(true);
}

}  // namespace tessaline::screens
