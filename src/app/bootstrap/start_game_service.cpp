/*
 * Carries start-up as detached coroutines: Initialize() subscribes to InitializeFinished and
 * starts Init(), which later starts StartGame(), and neither task is held by the service.
 * Synchronous parts run through Try, which logs an error and lets the next part begin; awaited
 * parts have their own handlers, where a cancellation ends the coroutine and other errors are
 * logged. Init() shares two ways out of its long wait: a heap flag set by the signal, or the state
 * machine reporting that the sequence has run. Each of the two detached coroutines holds a
 * shared_ptr to the service, so the service must be owned by a shared_ptr before Initialize() is
 * called.
 */
#include "app/bootstrap/start_game_service.hpp"
#include "app/bootstrap/error_text.hpp"

#include <functional>

#include <nlohmann/json.hpp>

#include "app/bootstrap/initialization_state.hpp"
#include "app/save/user.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "app/states/menu_states.hpp"
#include "engine/core/exceptions.hpp"
#include "engine/tasks/scheduler.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"

namespace tessaline::app::bootstrap {

namespace keys = app::content::screen_keys;

namespace tasks = engine::tasks;
using foundation::logging::LogManager;

StartGameService::StartGameService(Dependencies deps)
    : _deps(std::move(deps)), _logger(LogManager::GetLogger<StartGameService>()) {}

// Covers only what f does before it returns: an error in a task that f starts and forgets is not
// reported here. It also catches cancellation like any other error, so awaited parts use their own
// try blocks instead.
template <class F>
bool StartGameService::Try(const char* part, F&& f) {
    try {
        f();
        return true;
    } catch (...) {
        foundation::logging::LogError(_logger, "Start-up: {0} failed: {1}", part, CurrentErrorText());
        return false;
    }
}

void StartGameService::Initialize() {
    // The subscription ends before the flag (Dispose, or member order at destruction).
    bool* flag = _isInitializeFinished.get();
    // Subscribed before Init() is started, so a signal fired while the road runs finds its
    // handler. The handler captures a raw pointer to the flag and therefore must not outlive
    // _isInitializeFinished.
    _initializeFinishedSubscription =
        _deps.Get<engine::signals::SignalBus>()->Subscribe<signals::GameplaySignal::InitializeFinished>(
            [flag] { *flag = true; });
    Init().Forget();
}

// Assigning an empty subscription drops the handler. The road itself is not stopped by this; a
// waiting Init() can still go on through SequenceFinished().
void StartGameService::Dispose() { _initializeFinishedSubscription = {}; }

// Answers false while the state machine has no InitializationState; then only the signal's flag
// can end the wait in Init().
bool StartGameService::SequenceFinished() const {
    auto state = _deps.Get<states::AppStateMachine>()->GetState<InitializationState>();
    return state && state->IsSequenceFinished();
}

tasks::Task<void> StartGameService::Init() {
    // The road keeps the service alive until it ends; a shutdown ends its waits cancelled.
    auto keepAlive = shared_from_this();
    // Cancellation is caught ahead of the general handler, so a shutdown ends the road quietly,
    // while a catalog failure is logged and the loading screen still follows.
    try {
        co_await InitContentCatalogs();
    } catch (const engine::OperationCanceledException&) {
        co_return;
    } catch (...) {
        foundation::logging::LogError(_logger, "Start-up: {0} failed: {1}", "content catalogs", CurrentErrorText());
    }
    Try("CustomIAPListener",
        [&] { _deps.Get<app::ports::startup::IObjectTemplates>()->Instantiate("CustomIAPListener"); });
    Try("LoadingScreen", [&] { _deps.Get<states::IScreenFlow>()->ShowScreen<keys::LoadingScreen>(true); });
    Try("InitializationState", [&] { _deps.Get<states::AppStateMachine>()->Enter<InitializationState>(); });
    Try("PreloaderSetup", [&] { PreloaderSetup(); });

    // The predicate shares ownership of the flag but holds the service as a raw pointer; keepAlive
    // in this coroutine's frame keeps that pointer valid during the wait.
    auto flag = _isInitializeFinished;
    auto self = this;
    try {
        // Named, not a temporary inside co_await: g++ 12 destroys such temporaries twice.
        std::function<bool()> finished = [flag, self] { return *flag || self->SequenceFinished(); };
        auto wait = tasks::WaitUntil(finished);
        co_await wait;
    } catch (const engine::OperationCanceledException&) {
        co_return;
    }
    // Reached with the flag unset only when SequenceFinished() ended the wait.
    if (!*flag) foundation::logging::LogError(_logger, "Start-up steps ended without InitializeFinished; going on");

    Try("app_login", [&] { SendEventAppLogin(); });
    Try("crash-report user id",
        [&] { _deps.Get<ports::analytics::AnalyticsServiceWrapper>()->SetCrashlyticsUserID(""); });
    Try("IndicatorService", [&] { _deps.Get<ports::indicator::IndicatorService>()->Initialize(); });
    Try("IScoreService", [&] { _deps.Get<ports::score::IScoreService>()->Initialize(); });
    Try("IComboService", [&] { _deps.Get<ports::score::IComboService>()->Initialize(); });
    // Init() ends here without waiting for the game; StartGame() takes its own keepAlive for the
    // rest of the road.
    StartGame().Forget();
}

// Two frames pass after the catalog check even when there was nothing to update.
tasks::Task<void> StartGameService::InitContentCatalogs() {
    co_await LoadCatalogsAsync();
    co_await tasks::NextFrame();
    // The language tables load with the language step; nothing to wait for here.
    co_await tasks::NextFrame();
}

// An invalid handle or an empty list of catalogs ends the update early without an error. A
// std::exception becomes a warning and the content already present is used; anything else travels
// up to the handler in Init().
tasks::Task<void> StartGameService::LoadCatalogsAsync() {
    auto content = _deps.Get<engine::content::ContentSystem>();
    try {
        auto check = content->CheckForCatalogUpdates();
        if (!check.IsValid()) co_return;
        std::vector<std::string> catalogs = co_await check.Task();
        if (catalogs.empty()) co_return;
        auto update = content->UpdateCatalogs(std::move(catalogs));
        if (!update.IsValid()) co_return;
        co_await update.Task();
    } catch (const engine::OperationCanceledException&) {
        // Rethrown so that Init() sees the cancellation and stops; the handler below must not turn
        // a shutdown into a warning.
        throw;
    } catch (const std::exception& e) {
        foundation::logging::LogWarning(LogManager::GetLogger<StartGameService>(), "{0} Catalog update exception: {1}",
                                        "[ContentSystem]", e.what());
    }
}

// The loader is hidden before the holder is disposed, because the splash is reached through the
// holder. The final reset() clears the pointer stored in _deps itself, which is what makes a
// second call return at the first check.
void StartGameService::PreloaderSetup() {
    if (!_deps.Get<SplashHolder>()) return;  // released by an earlier call
    if (auto splash = _deps.Get<SplashHolder>()->Instance()) splash->HideLoader();
    if (auto holder = std::dynamic_pointer_cast<engine::di::IDisposable>(_deps.Get<SplashHolder>())) holder->Dispose();
    _deps.Get<SplashHolder>().reset();
}

// Missing data does not stop the event: without settings or a test, ab_test_id is the text "0" and
// the title is empty, and without an account user_id is the number 0.
void StartGameService::SendEventAppLogin() {
    auto root = _deps.Get<IRemoteSettings>()->GetConfig();
    std::shared_ptr<config::AbTest> abTest = root && root->data ? root->data->abTest : nullptr;
    auto account = _deps.Get<ports::backend::IUserService>()->DefaultAccount();
    ports::analytics::AnalyticsParams params{{"environment", std::string("prod")},
                                             {"ab_test_id", std::to_string(abTest ? abTest->id : 0)},
                                             {"segmentTitle", abTest ? abTest->segmentTitle : std::string()},
                                             {"user_id", static_cast<std::int32_t>(account ? account->UserId : 0)},
                                             {"locale_name", _deps.Get<ILanguageStartup>()->GetCurrentLanguage()}};
    _deps.Get<ports::analytics::AnalyticsServiceWrapper>()->SendEvent(
        "app_login", std::move(params), ports::analytics::Appsflyer | ports::analytics::InHouse);
    foundation::logging::LogInformation(_logger, "Sent app_login");
    // The wait in Init() is already over, so this does not move the road. For this service it sets
    // the flag in the case where the sequence ended without the signal, provided the subscription
    // still stands.
    _deps.Get<engine::signals::SignalBus>()->Fire<signals::GameplaySignal::InitializeFinished>();
}

tasks::Task<void> StartGameService::StartGame() {
    auto keepAlive = shared_from_this();
    Try("EventResourceLoader", [&] { _deps.Get<ports::events::EventResourceLoader>()->Initialize(true); });
    Try("IEventService", [&] { _deps.Get<ports::events::IEventService>()->Initialize(); });
    Try("notifications",
        [&] { _deps.Get<ports::events::NotificationManager>()->SendNotificationsAsync(true).Forget(); });
    Try("Game", [&] { _deps.Get<app::ports::startup::IObjectTemplates>()->Instantiate("Game"); });
    // When the check throws, the result is false and the dialog step is skipped, so the road does
    // not wait on a popup whose state was never decided.
    const bool updateDecided =
        Try("update check", [&] { _deps.Get<ports::update::IUpdatePopupService>()->ShowUpdatePopup(); });
    if (updateDecided) {
        try {
            co_await ShowUpdateScreen();
        } catch (const engine::OperationCanceledException&) {
            co_return;
        } catch (...) {
            foundation::logging::LogError(_logger, "Start-up: {0} failed: {1}", "update dialog", CurrentErrorText());
        }
    }
    // A failure here is logged and the start still counts as finished; a cancellation returns
    // before _startFinished is set.
    try {
        co_await ShowMainMenuScreen();
    } catch (const engine::OperationCanceledException&) {
        co_return;
    } catch (...) {
        foundation::logging::LogError(_logger, "Start-up: {0} failed: {1}", "main menu", CurrentErrorText());
    }
    *_startFinished = true;
}

// The wait for Closed() runs whether or not a dialog was shown, so the popup service must report
// closed in both cases for the road to go on. When the dialog is shown, the loading screen is
// hidden here already and ShowMainMenuScreen() finds it gone.
tasks::Task<void> StartGameService::ShowUpdateScreen() {
    auto ui = _deps.Get<states::IScreenFlow>();
    auto popup = _deps.Get<ports::update::IUpdatePopupService>();
    co_await tasks::Delay(SmallDelay);
    if (popup->Show()) {
        co_await ui->ShowScreenAsync<keys::UpdateDialog>(true);
        co_await tasks::Delay(SmallDelay);
        co_await ui->HideScreenAsync<keys::LoadingScreen>(true);
    }
    co_await tasks::Delay(SmallDelay);
    std::function<bool()> closed = [popup] { return popup->Closed(); };
    auto waitClosed = tasks::WaitUntil(closed);
    co_await waitClosed;
}

// The new screen is requested first and the covering screens leave one Delay later each. With the
// tutorial unfinished and the loading screen up, that is 500 + 500 = 1000 delay units before the
// loading screen is hidden; with the tutorial finished it is 500.
tasks::Task<void> StartGameService::ShowMainMenuScreen() {
    auto ui = _deps.Get<states::IScreenFlow>();
    _deps.Get<save::User>()->SetIsTutorialFromSettings(false);
    if (_deps.Get<save::User>()->IsTutorialFinished()) {
        _deps.Get<states::AppStateMachine>()->Enter<states::MainMenuState>();
        _deps.Get<ports::ads::AdsServiceDecorator>()->ShowBanner();
    } else {
        ui->ShowScreen<keys::TutorialScreen>(true);
        co_await tasks::Delay(Delay);
    }
    if (ui->IsScreenShown<keys::LoadingScreen>()) {
        co_await tasks::Delay(Delay);
        ui->HideScreen<keys::LoadingScreen>(true);
    }
    if (ui->IsScreenShown<keys::UpdateDialog>()) {
        co_await tasks::Delay(Delay);
        ui->HideScreen<keys::UpdateDialog>(true);
    }
}

}  // namespace tessaline::app::bootstrap
