/*
 * Stands in for a real ad service by drawing a made-up full-screen ad and letting the caller await
 * its closing. Each interstitial or rewarded request is noted first, then either refused with
 * false or passed on to ShowPlaceholder. There _result marks an open placeholder and carries the
 * answer to the waiting coroutine. The Close button completes it with true through Finish, and
 * destroying the service completes it with false.
 */
#include "services/ads/placeholder_ads.hpp"

#include <fmt/format.h>

#include "engine/scene/scene.hpp"
#include "engine/tasks/scheduler.hpp"
#include "engine/ui/canvas.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"
#include "screens/controls/ui_build.hpp"
#include "screens/dialogs/notice_dialogs.hpp"

namespace tessaline::services::ads {

namespace {
auto Log() { return foundation::logging::LogManager::GetLogger<PlaceholderAds>(); }

// Keeps the recent requests only.
void Note(std::vector<std::string>& requests, std::string request) {
    requests.push_back(std::move(request));
    // The 1001st entry pushes out the oldest one, so the list stays at 1000 at most.
    if (requests.size() > 1000) requests.erase(requests.begin());
}
}  // namespace

PlaceholderAds::PlaceholderAds(std::shared_ptr<foundation::ui_core::IUiService> uiService,
                               std::shared_ptr<app::ports::ads::IAdsEventsProvider> adsEvents)
    : _uiService(std::move(uiService)), _adsEvents(std::move(adsEvents)) {}

// The Close button's listener captures this, so the overlay must not outlive the service. A caller
// still waiting is then released with false instead of being left hanging.
PlaceholderAds::~PlaceholderAds() {
    if (auto* overlay = _overlay.Get()) overlay->Destroy();
    if (_result) _result->TrySetResult(false);
}

void PlaceholderAds::Init(std::shared_ptr<app::save::User> user, std::shared_ptr<levels::ILevelLoader> levelLoader) {
    _user = std::move(user);
    _levelLoader = std::move(levelLoader);
    initialized = true;
}

// The token is unnamed and not used here, so the task ends when the placeholder is closed, not on
// cancellation.
engine::tasks::Task<bool> PlaceholderAds::ShowInterstitialAsync(InterstitialPlacement placement, bool plusButton,
                                                                engine::tasks::CancellationToken) {
    (void)plusButton;
    return ShowInterstitial(ToString(placement));
}

engine::tasks::Task<bool> PlaceholderAds::ShowInterstitialAsync(InterstitialPlacement placement, std::string levelId,
                                                                int levelIndex, engine::tasks::CancellationToken) {
    // For a level id of "L7" and index 12 the noted request reads "interstitial:", the placement,
    // then ":L7:12".
    return ShowInterstitial(fmt::format("{}:{}:{}", ToString(placement), levelId, levelIndex));
}

// The entry is taken by value because this is a coroutine: a reference to the caller's temporary
// string could dangle once it suspends. The request is noted before the check, so refused ones
// appear in the list too.
engine::tasks::Task<bool> PlaceholderAds::ShowInterstitial(std::string entry) {
    Note(requests, "interstitial:" + entry);
    if (!showInterstitials || AdsRemoved()) {
        foundation::logging::LogInformation(Log(), "Interstitial {0} asked for; no ad is shown", entry);
        co_return false;
    }
    // A delay of 0 makes the Close button available from the start.
    co_return co_await ShowPlaceholder("Advertisement", 0);
}

// The placement is noted even when no video is available. Otherwise the Close button appears after
// rewardedDurationMs, so the reward cannot be collected earlier.
engine::tasks::Task<bool> PlaceholderAds::ShowRewardedVideoAsync(std::string placement, bool usePreviousLevelIndex) {
    (void)usePreviousLevelIndex;
    Note(requests, "rewarded:" + placement);
    if (!rewardedAvailable) {
        foundation::logging::LogWarning(Log(), "No rewarded video for {0}", placement);
        co_return false;
    }
    co_return co_await ShowPlaceholder("Rewarded video", rewardedDurationMs);
}

void PlaceholderAds::ShowNoInternetConnectionPopupForRewardCheck() {
    // The dialog explains a missing reward, so it is skipped while rewarded videos are available,
    // and also when there is no UI service to show it.
    if (rewardedAvailable || !_uiService) return;
    _uiService->ShowScreen<screens::CheckInternetConnectionDialog>(false);
}

// Builds the overlay, then waits on _result until Finish or the destructor completes it. A
// closeAfterMs of 0 or less shows the Close button at once.
engine::tasks::Task<bool> PlaceholderAds::ShowPlaceholder(std::string title, int closeAfterMs) {
    auto* canvas = _uiService ? _uiService->UIRootCanvas() : nullptr;
    // Without a canvas and with nothing open the result is true. If a placeholder is already open
    // the result is false, with or without a canvas, and the open one is left alone.
    if (!canvas || _result) co_return !_result;  // no scene: earned at once; one placeholder at a time

    using namespace screens::ui_build;
    // Opaque and on its own canvas above every screen, whatever is shown after it.
    auto& overlay = Stretched(canvas->GetSceneObject(), kOverlayName);
    // Puts the overlay last among its siblings, in addition to the sorting order set on its own
    // canvas below.
    overlay.SetAsLastSibling();
    auto& layer = overlay.AddComponent<engine::ui::Canvas>();
    layer.overrideSorting = true;
    layer.sortingOrder = kSortingOrder;
    AddImage(overlay, Hex("#0E1116"));
    AddText(Placed(overlay, "kind", {0.5f, 0.9f}, {0, 0}, {900, 70}), title, 40, Hex("#8A93A6"));
    auto& badge = Placed(overlay, "badge", {0.0f, 1.0f}, {110, -80}, {120, 64});
    AddImage(badge, Hex("#F2B33D"), 14);
    AddText(Stretched(badge, "text"), "Ad", 36, Hex("#1A1D24"), true);
    // The advertised app's card: icon, name, rating, pitch and its install button.
    auto& card = Placed(overlay, "card", {0.5f, 0.56f}, {0, 0}, {900, 900});
    AddImage(card, Hex("#FFFFFF"), 48);
    auto& icon = Placed(card, "icon", {0.5f, 0.78f}, {0, 0}, {260, 260});
    AddImage(icon, Hex("#5B77DD"), 56);
    AddText(Stretched(icon, "letter"), "W", 170, Hex("#FFFFFF"), true);
    AddText(Placed(card, "name", {0.5f, 0.54f}, {0, 0}, {820, 100}), "Word Garden", 72, Hex("#1A1D24"), true);
    AddText(Placed(card, "rating", {0.5f, 0.44f}, {0, 0}, {820, 70}), "4.8  \u2605\u2605\u2605\u2605\u2605", 46,
            Hex("#F2A516"));
    AddText(Placed(card, "pitch", {0.5f, 0.33f}, {0, 0}, {800, 90}), "Grow a garden, one word at a time", 44,
            Hex("#5A5F70"));
    // Just a picture with a label: no listener is attached, so it does nothing when tapped.
    auto& install = Placed(card, "install", {0.5f, 0.13f}, {0, 0}, {600, 140});
    AddImage(install, Hex("#3DBB6B"), 70);
    AddText(Stretched(install, "label"), "Install", 60, Hex("#FFFFFF"), true);
    auto& close = Placed(overlay, "closeButton", {0.5f, 0.14f}, {0, 0}, {560, 150});
    AddButton(close, "Close", Hex("#FFFFFF"), Hex("#292B38")).onClick.AddListener([this] { CloseOverlay(); });
    close.SetActive(closeAfterMs <= 0);
    _overlay = &overlay;
    _result.emplace();
    // Taken into a local before the wait, because Finish empties _result and the destructor ends
    // the member's life; the coroutine must not go back to it after resuming.
    auto task = _result->GetTask();

    if (closeAfterMs > 0) {
        // Held through an ObjectPtr instead of a reference, since the overlay may be destroyed
        // while the delay is still running.
        engine::scene::ObjectPtr<engine::scene::SceneObject> button = &close;
        // The button and the delay are passed as parameters, which are copied into the coroutine's
        // frame. Captures would live in the temporary lambda object, which is gone once this
        // statement ends.
        [](engine::scene::ObjectPtr<engine::scene::SceneObject> b, int ms) -> engine::tasks::Task<void> {
            // Unscaled time keeps the wait the same length when the game's time scale is changed
            // or set to zero.
            co_await engine::tasks::Delay(ms, {}, engine::tasks::DelayType::Unscaled);
            if (auto* o = b.Get()) o->SetActive(true);
        }(button, closeAfterMs)
                                                                                  .Forget();
    }
    co_return co_await task;
}

void PlaceholderAds::CloseOverlay() { Finish(true); }

// Removes the overlay even if no result is pending; a second call finds _result empty and stops
// there.
void PlaceholderAds::Finish(bool earned) {
    if (auto* overlay = _overlay.Get()) overlay->Destroy();
    _overlay = nullptr;
    if (!_result) return;
    // The result is moved out and the member reset before completion, because TrySetResult may
    // resume the caller straight away. If that caller asks for another ad, ShowPlaceholder must
    // find _result empty or it would refuse.
    auto result = std::move(*_result);
    _result.reset();
    result.TrySetResult(earned);
}

}  // namespace tessaline::services::ads
