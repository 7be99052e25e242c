#pragma once
// Least form of the ads front until the ads subsystem exists.
//
// A rewarded video is an opaque full-screen ad card over every screen ("RewardedAd" under the UI root, on its
// own canvas drawn above all others): its close button appears after rewardedDurationMs and closing it earns
// the reward; without a scene the reward is earned at once. Interstitials are asked for and recorded but not shown unless showInterstitials is set
// (then the same placeholder, closable at once); none is shown while ads are removed. No ad counts as loaded
// in advance (RewardedReady and InterReady answer their settings, false by default), so the booster buttons'
// wait ends in the connection dialog. Banner requests are counted. Every ad request is kept in `requests`
// ("rewarded:<placement>", "interstitial:<placement>", "interstitial:<placement>:<level id>:<level index>";
// the last 1000). Main thread only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ports/ads/ads_service_decorator.hpp"
#include "app/ports/ads/i_ads_events_provider.hpp"
#include "engine/di/deps.hpp"
#include "engine/scene/object_ptr.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/tasks/task_completion_source.hpp"
#include "foundation/ui_core/i_ui_service.hpp"

namespace tessaline::services::ads {

class PlaceholderAds : public app::ports::ads::AdsServiceDecorator {
public:
    static constexpr const char* kOverlayName = "RewardedAd";
    static constexpr int kSortingOrder = 500;
    using InterstitialPlacement = app::ports::ads::InterstitialPlacement;

    // The screen service exists only with a UI root (none in a composition without presentation).
    using Dependencies =
        engine::di::Deps<engine::di::Optional<foundation::ui_core::IUiService>, app::ports::ads::IAdsEventsProvider>;
    PlaceholderAds(std::shared_ptr<foundation::ui_core::IUiService> uiService,
                   std::shared_ptr<app::ports::ads::IAdsEventsProvider> adsEvents);
    ~PlaceholderAds() override;

    void Initialize() override {}
    void Dispose() override {}
    void Init(std::shared_ptr<app::save::User> user, std::shared_ptr<levels::ILevelLoader> levelLoader) override;
    void ShowBanner() override { ++bannerRequests; }
    void HideBanner() override { ++bannerHides; }
    bool RewardedReady() const override { return rewardedReady; }
    bool InterReady() const override { return interstitialReady; }
    engine::tasks::Task<bool> ShowInterstitialAsync(InterstitialPlacement placement, bool plusButton,
                                                    engine::tasks::CancellationToken token = {}) override;
    engine::tasks::Task<bool> ShowInterstitialAsync(InterstitialPlacement placement, std::string levelId,
                                                    int levelIndex,
                                                    engine::tasks::CancellationToken token = {}) override;
    engine::tasks::Task<bool> ShowRewardedVideoAsync(std::string placement, bool usePreviousLevelIndex) override;
    void ShowNoInternetConnectionPopupForRewardCheck() override;

    // The shown placeholder, if any.
    engine::scene::SceneObject* Overlay() const { return _overlay.Get(); }
    // Closes the shown placeholder as its close button does (the reward is earned).
    void CloseOverlay();

    // Settings of the stand-in.
    bool rewardedAvailable = true;  // false: no video to show, as offline
    bool rewardedReady = false;
    bool interstitialReady = false;
    bool showInterstitials = false;
    int rewardedDurationMs = 2000;
    // What it was asked.
    std::vector<std::string> requests;
    int bannerRequests = 0;
    int bannerHides = 0;
    bool initialized = false;

private:
    engine::tasks::Task<bool> ShowInterstitial(std::string entry);
    engine::tasks::Task<bool> ShowPlaceholder(std::string title, int closeAfterMs);
    void Finish(bool earned);
    bool AdsRemoved() const { return _adsEvents->IsAdsRemoved(); }

    std::shared_ptr<foundation::ui_core::IUiService> _uiService;
    std::shared_ptr<app::ports::ads::IAdsEventsProvider> _adsEvents;
    std::shared_ptr<app::save::User> _user;
    std::shared_ptr<levels::ILevelLoader> _levelLoader;
    engine::scene::ObjectPtr<engine::scene::SceneObject> _overlay;
    std::optional<engine::tasks::TaskCompletionSource<bool>> _result;
};

}  // namespace tessaline::services::ads
