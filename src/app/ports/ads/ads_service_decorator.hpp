#pragma once
// The game's ads front: the banner (also bound alone for the level loader), the interstitials of the level states and the
// screens, the rewarded videos of the boosters and the loss screens. Bound under its class and the lifecycle
// contracts, single; usable for ads once Init ran. Main thread only.
//
// Interstitial answers: true when the caller may go on (shown, or not due); false when the interval has not
// elapsed or no ad was shown. Callers await the answer and go on either way.
#include <memory>
#include <string>
#include <vector>

#include "app/ports/levels/i_level_loader.hpp"
#include "app/save/user_fwd.hpp"
#include "app/ports/ads/i_banner_ads.hpp"
#include "app/ports/ads/interstitial_placement.hpp"
#include "engine/di/disposable.hpp"
#include "engine/di/initializable.hpp"
#include "engine/tasks/cancellation.hpp"
#include "engine/tasks/task.hpp"

namespace tessaline::app::ports::ads {

// The chooser's switches: show the other format when the asked one is not ready (SelectActiveAds), the better
// paying one when both are (SelectProfitable), and report such swaps (ShowSelectAnalytics). The excluded
// networks ("Facebook", "Meta" and these extra names) never take part in a revenue comparison.
struct AdsElementsCompareConfig {
    bool SelectActiveAds = false;
    bool SelectProfitable = false;
    bool ShowSelectAnalytics = false;
    std::vector<std::string> ExtraExcludedNetworks;
    bool IsExcludeNetworksLogicActive = true;
};

class AdsServiceDecorator : public IBannerAds, public engine::di::IInitializable, public engine::di::IDisposable {
public:
    ~AdsServiceDecorator() override = default;

    // Keeps the player save and the level loader; applies the purchase state and the remote ad settings.
    virtual void Init(std::shared_ptr<save::User> user, std::shared_ptr<levels::ILevelLoader> levelLoader) = 0;
    // Whether a rewarded video, respectively an interstitial, is loaded; the booster buttons poll these.
    virtual bool RewardedReady() const = 0;
    virtual bool InterReady() const = 0;

    // Every regular placement; plusButton only for the field's plus button (its own interval, no level gate).
    virtual engine::tasks::Task<bool> ShowInterstitialAsync(InterstitialPlacement placement, bool plusButton,
                                                            engine::tasks::CancellationToken token = {}) = 0;
    // The daily challenge's placements, with the level given: its id and the day's level index + 1.
    virtual engine::tasks::Task<bool> ShowInterstitialAsync(InterstitialPlacement placement, std::string levelId,
                                                            int levelIndex,
                                                            engine::tasks::CancellationToken token = {}) = 0;
    // True when the reward was earned. usePreviousLevelIndex: the payload names the level just won.
    virtual engine::tasks::Task<bool> ShowRewardedVideoAsync(std::string placement, bool usePreviousLevelIndex) = 0;
    // Called by every rewarded caller whose video answered false: shows CheckInternetConnectionDialog when
    // the device is offline or no suitable ad is ready; otherwise nothing.
    virtual void ShowNoInternetConnectionPopupForRewardCheck() = 0;

    // The debug console's entries: an interstitial at a named placement (no interval, no switch), the chooser's
    // switches, and switches that stop interstitials (answered true), rewarded videos (granted without an ad) or
    // the banner, for the rest of the run.
    virtual engine::tasks::Task<bool> ShowInterstitialAsync(std::string placement) = 0;
    virtual void SetAdvertisingSelectionConfig(const AdsElementsCompareConfig& config) = 0;
    virtual void DebugDisableInterstitial() = 0;
    virtual void DebugDisableRewarded() = 0;
    virtual void DebugDisableBanner() = 0;
};

}  // namespace tessaline::app::ports::ads
