/*
 * Registers the testers' actions for ads, notifications, analytics and stored tokens with the
 * debug console, each a thin call into the service concerned. Registration happens in the
 * constructor; the work happens later, when the console runs an action. The advertising switches
 * share three flags that are sent together as one config, and the event series share one lifetime
 * token that Dispose cancels.
 */
#include "debug/game_debugger.hpp"

#include <fmt/format.h>

#include "engine/core/exceptions.hpp"
#include "engine/tasks/scheduler.hpp"

namespace tessaline::debug {

using app::ports::analytics::EventParams;
using app::ports::analytics::IAnalyticsService;
using app::ports::backend::TokenPair;
namespace tasks = engine::tasks;

namespace {

// One test event per step, each followed by a wait of real time; a cancelled wait ends the series quietly.
tasks::Task<void> SendSeries(std::shared_ptr<IAnalyticsService> analytics, int count, int delayMs,
                             tasks::CancellationToken token) {
    // The service and token are held by value in the coroutine, so a running series does not
    // depend on the GameDebugger staying alive.
    try {
        for (int i = 0; i < count; ++i) {
            // The index is appended to the name, so a count of 3 sends names ending in 0, 1 and 2.
            analytics->SendEvent(GameDebugger::TestEvent(fmt::format("{} {}", GameDebugger::TestEventName, i)),
                                 app::ports::analytics::InHouse);
            // Cancellation is noticed only here, after the current event has gone out. The wait
            // also follows the last event: 3 events at 200 ms take about 600 ms.
            co_await tasks::Delay(delayMs, token, tasks::DelayType::Realtime);
        }
    } catch (const engine::OperationCanceledException&) {
    }
}

}  // namespace

GameDebugger::GameDebugger(std::shared_ptr<app::ports::events::INotificationService> notificationService,
                           std::shared_ptr<app::ports::ads::AdsServiceDecorator> adsServiceDecorator,
                           std::shared_ptr<IAnalyticsService> analyticsService,
                           std::shared_ptr<app::ports::backend::IUserUpdateService> userUpdateService,
                           std::shared_ptr<app::ports::backend::IUserService> userService,
                           std::shared_ptr<foundation::storage::INativeStorageService> nativeStorageService,
                           std::shared_ptr<platform::storage::IKeyValueStore> store,
                           std::shared_ptr<platform::time::IClock> clock,
                           std::shared_ptr<platform::sdk::mediation::MediationSdk> mediation,
                           std::shared_ptr<DebugConsole> console)
    : _notificationService(std::move(notificationService)),
      _adsServiceDecorator(std::move(adsServiceDecorator)),
      _analyticsService(std::move(analyticsService)),
      _userUpdateService(std::move(userUpdateService)),
      _userService(std::move(userService)),
      _nativeStorageService(std::move(nativeStorageService)),
      _store(std::move(store)),
      _clock(std::move(clock)),
      _mediation(std::move(mediation)),
      _console(std::move(console)) {
    // Runs in the body, once _console has been moved into place. The actions read the other
    // members when run, not now.
    RegisterConsoleActions();
}

// Stops both kinds of series at their current wait.
void GameDebugger::Dispose() { _lifetime.Cancel(); }

void GameDebugger::RegisterConsoleActions() {
    // The order here is the order of the buttons, and each name must be new to the console or its
    // action is dropped. The actions hold a bare this, so this object must live as long as the
    // console can run them.
    auto& c = *_console;
    c.RegisterAction("MAX Debug", [this] { _mediation->ShowMediationDebugger(); });
    // Forget leaves the task to run on its own, so the console does not wait for the ad to end.
    c.RegisterAction("MAX inter", [this] { _adsServiceDecorator->ShowInterstitialAsync("MAX inter test").Forget(); });
    c.RegisterAction("MAX reward",
                     [this] { _adsServiceDecorator->ShowRewardedVideoAsync("MAX reward test", false).Forget(); });
    c.RegisterAction("MAX banner", [this] { _adsServiceDecorator->ShowBanner(); });
    c.RegisterAction("Disable Inters", [this] { _adsServiceDecorator->DebugDisableInterstitial(); });
    c.RegisterAction("Disable Rewarded", [this] { _adsServiceDecorator->DebugDisableRewarded(); });
    c.RegisterAction("Disable banners", [this] { _adsServiceDecorator->DebugDisableBanner(); });
    c.RegisterAction("Schedule 10 seconds notification", [this] { Schedule10SecondsNotification(); });
    c.RegisterAction("Schedule 30 seconds notification", [this] { Schedule30SecondsNotification(); });
    c.RegisterAction("Schedule 60 seconds notification", [this] { Schedule60SecondsNotification(); });
    c.RegisterAction("Send 1 event", [this] { SendOneAnalyticsEvent(); });
    // The numbers in this label and the next are plain text; the series constants decide the real
    // count and delay, so change them together.
    c.RegisterAction("Send 50 events with delay 1 seconds", [this] { SendAnalyticsEventWithDelay().Forget(); });
    c.RegisterAction("Send 100 events with delay 0.2 seconds", [this] { SendAnalyticsEventWithQuickDelay().Forget(); });
    c.RegisterAction("Enable select active ads", [this] { SetActiveAds(true); });
    c.RegisterAction("Disable select active ads", [this] { SetActiveAds(false); });
    c.RegisterAction("Enable profitable ads", [this] { SetProfitableAds(true); });
    c.RegisterAction("Disable profitable ads", [this] { SetProfitableAds(false); });
    c.RegisterAction("Enable new ads analytics", [this] { EnableAdsAnalytics(true); });
    c.RegisterAction("Disable new ads analytics", [this] { EnableAdsAnalytics(false); });
    c.RegisterAction("Clear Login Token Information", [this] { ClearLoginTokenInformation(); });
    c.RegisterAction("Clear Saved Installation Token", [this] { ClearInstallationToken(); });
}

// Adding seconds to a local time could land in an hour that a daylight saving change skips or
// repeats; adding to UTC cannot.
void GameDebugger::ScheduleNotification(int seconds) {
    // The fire time is counted on the UTC instant, then shown in local time.
    const auto fireTime = _clock->ToLocal(_clock->UtcNow().AddSeconds(seconds));
    // The seconds are appended directly to the body text, so a 10-second request ends in "10" and
    // testers can tell the notifications apart.
    _notificationService->SendNotification(app::ports::events::NotificationData(
        NotificationTitle, NotificationBody + std::to_string(seconds), std::string(), fireTime));
}

// Shared by the single event and the series, so all test events carry the same four parameters and
// differ only in name.
EventParams GameDebugger::TestEvent(std::string name) {
    EventParams event(std::move(name));
    for (const char* key : {"param 1", "param 2", "param 3", "param 4"}) event.Add(key, std::string(TestParamValue));
    return event;
}

void GameDebugger::SendOneAnalyticsEvent() {
    _analyticsService->SendEvent(TestEvent(TestEventName), app::ports::analytics::InHouse);
}

// Not a coroutine itself: it hands back the task of SendSeries, and the caller decides whether to
// await it.
tasks::Task<void> GameDebugger::SendAnalyticsEventWithDelay() {
    return SendSeries(_analyticsService, SlowSeriesCount, SlowSeriesDelayMs, _lifetime.Token());
}

tasks::Task<void> GameDebugger::SendAnalyticsEventWithQuickDelay() {
    return SendSeries(_analyticsService, QuickSeriesCount, QuickSeriesDelayMs, _lifetime.Token());
}

// Like the two setters below, it stores its flag and resends the whole config. Enabling active ads
// and then profitable ads therefore sends a second config with both set.
void GameDebugger::SetActiveAds(bool enabled) {
    _isActiveAds = enabled;
    SendAdvertisingSelectionConfig();
}

void GameDebugger::SetProfitableAds(bool enabled) {
    _isProfitableAds = enabled;
    SendAdvertisingSelectionConfig();
}

void GameDebugger::EnableAdsAnalytics(bool enabled) {
    _isAdsAnalytics = enabled;
    SendAdvertisingSelectionConfig();
}

// Flags not touched by the latest action go out with their last value, so one switch does not
// reset the others.
void GameDebugger::SendAdvertisingSelectionConfig() {
    app::ports::ads::AdsElementsCompareConfig config;
    config.SelectActiveAds = _isActiveAds;
    config.SelectProfitable = _isProfitableAds;
    config.ShowSelectAnalytics = _isAdsAnalytics;
    // The exclusion logic stays on whatever the flags say, with no extra networks added to it.
    config.ExtraExcludedNetworks = {};
    config.IsExcludeNetworksLogicActive = true;
    _adsServiceDecorator->SetAdvertisingSelectionConfig(config);
}

// Replaces only the first token of the pair, with the literal four-letter text "null" rather than
// a null value; the refresh token is carried over from the user's present token.
void GameDebugger::ClearLoginTokenInformation() {
    _userUpdateService->UpdateToken(
        TokenPair::CreateTokenPair("null", app::ports::backend::RefreshTokenOf(_userService->Token())));
}

// The same key is removed from both stores, so neither keeps a copy. The answer of TryDelete is
// ignored, so a key missing from native storage does not stop the second deletion.
void GameDebugger::ClearInstallationToken() {
    _nativeStorageService->TryDelete(TokenStorageKey);
    _store->DeleteKey(TokenStorageKey);
    // Comes after the deletion so that the flush includes it.
    _store->Flush();
}

}  // namespace tessaline::debug
