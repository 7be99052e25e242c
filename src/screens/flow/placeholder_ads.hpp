#pragma once
// Least form of the ads front until the ads subsystem binds IScreenAds. A rewarded video is a full-screen
// placeholder over every screen ("RewardedAd" under the UI root): its close button appears after
// rewardedDurationMs and closing it earns the reward; without a scene the reward is earned at once.
// Interstitials are asked for and recorded but not shown unless showInterstitials is set (then the same
// placeholder, closable at once). Every request is kept in `requests` ("rewarded:<placement>",
// "interstitial:<placement>"; the last 1000). Main thread only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/di/deps.hpp"
#include "engine/scene/object_ptr.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/tasks/task_completion_source.hpp"
#include "foundation/ui_core/i_ui_service.hpp"
#include "screens/screen_ports.hpp"

namespace tessaline::screens {

class PlaceholderAds : public IScreenAds {
public:
    static constexpr const char* kOverlayName = "RewardedAd";

    using Dependencies = engine::di::Deps<engine::di::Optional<foundation::ui_core::IUiService>>;
    explicit PlaceholderAds(std::shared_ptr<foundation::ui_core::IUiService> uiService = nullptr);
    ~PlaceholderAds() override;

    engine::tasks::Task<bool> ShowInterstitialAsync(InterstitialPlacement placement) override;
    engine::tasks::Task<bool> ShowRewardedVideoAsync(std::string placement,
                                                     bool usePreviousLevelIndex) override;
    void ShowNoInternetConnectionPopupForRewardCheck() override;
    bool IsAdsRemoved() const override { return adsRemoved; }

    // The shown placeholder, if any.
    engine::scene::SceneObject* Overlay() const { return _overlay.Get(); }
    // Closes the shown placeholder as its close button does (the reward is earned).
    void CloseOverlay();

    // Settings of the stand-in.
    bool rewardedAvailable = true;  // false: no video to show, as offline
    bool adsRemoved = false;
    bool showInterstitials = false;
    int rewardedDurationMs = 2000;
    std::vector<std::string> requests;

private:
    engine::tasks::Task<bool> ShowPlaceholder(std::string title, int closeAfterMs);
    void Finish(bool earned);

    std::shared_ptr<foundation::ui_core::IUiService> _uiService;
    engine::scene::ObjectPtr<engine::scene::SceneObject> _overlay;
    std::optional<engine::tasks::TaskCompletionSource<bool>> _result;
};

}  // namespace tessaline::screens
