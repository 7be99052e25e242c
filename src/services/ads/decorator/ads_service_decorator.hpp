/*
 * Declares the wrapper that holds the ads core and the config providers and stands between them
 * and the game. Readiness queries and hiding the banner go straight to the core, while showing
 * goes through the rules first. Configs are fetched from their providers when a rule needs them,
 * so no copy is kept here. What lasts between calls is the user and level loader from Init, the
 * signal subscription, the time of the last attempt and the two debug flags.
 */
#pragma once
// The game's single entry to ads: the game's rules in front of the ads core (ads removed, the minimum level, the
// banner's start level, each placement's remote switch, the interval between interstitials with its prime-time
// windows), the payload naming the level an ad belongs to, the no-internet notice after a failed rewarded video
// and the debug switches. Main thread.
#include <memory>
#include <optional>
#include <string>

#include "app/config/config_providers.hpp"
#include "app/ports/ads/ads_service_decorator.hpp"
#include "app/ports/ads/i_ads_events_provider.hpp"
#include "engine/di/deps.hpp"
#include "engine/signals/signal_bus.hpp"
#include "foundation/logging/i_logger.hpp"
#include "foundation/ui_core/i_ui_service.hpp"
#include "platform/net/network_reachability.hpp"
#include "platform/time/i_clock.hpp"
#include "services/ads/ads_core/i_ads_service.hpp"

namespace tessaline::services::ads {

// Implements the port class of the same name; inside this namespace the unqualified name means
// this class, so the port has to be written with its namespace.
class AdsServiceDecorator : public app::ports::ads::AdsServiceDecorator {
public:
    using InterstitialPlacement = app::ports::ads::InterstitialPlacement;
    // The screen service exists only with a UI root; without one the no-internet notice is not shown.
    using Dependencies =
        engine::di::Deps<engine::signals::SignalBus, IAdsService, app::ports::ads::IAdsEventsProvider,
                         app::config::InterPlacementConfigProvider, app::config::GeneralSettingsConfigProvider,
                         engine::di::Optional<foundation::ui_core::IUiService>,
                         app::config::AdsRemoteSettingsConfigProvider, app::config::PrimetimeTimeoutsConfigProvider,
                         platform::time::IClock, platform::net::INetworkReachability>;
    // The parameters follow the order of Dependencies. uiService may be null and is tested before
    // use; the other pointers are dereferenced without a test and must be set.
    AdsServiceDecorator(std::shared_ptr<engine::signals::SignalBus> signalBus, std::shared_ptr<IAdsService> adsService,
                        std::shared_ptr<app::ports::ads::IAdsEventsProvider> adsEvents,
                        std::shared_ptr<app::config::InterPlacementConfigProvider> placements,
                        std::shared_ptr<app::config::GeneralSettingsConfigProvider> general,
                        std::shared_ptr<foundation::ui_core::IUiService> uiService,
                        std::shared_ptr<app::config::AdsRemoteSettingsConfigProvider> remote,
                        std::shared_ptr<app::config::PrimetimeTimeoutsConfigProvider> primeTime,
                        std::shared_ptr<platform::time::IClock> clock,
                        std::shared_ptr<platform::net::INetworkReachability> reachability);

    // Initialize and Dispose manage the remove-ads subscription and nothing else; the player's
    // data arrives separately through Init.
    void Initialize() override;
    void Dispose() override;
    // Until this has run there is no user or loader: ShowBanner does nothing, the minimum level
    // holds nothing back and payloads carry an empty level id. A repeated call replaces both
    // objects.
    void Init(std::shared_ptr<app::save::User> user, std::shared_ptr<levels::ILevelLoader> levelLoader) override;
    // Readiness is the core's alone. It can be true while the interval, the level or removed ads
    // would still stop a request.
    bool RewardedReady() const override { return _adsService->RewardedReady(); }
    bool InterReady() const override { return _adsService->InterReady(); }
    void ShowBanner() override;
    // Carries no rule, so a banner can be hidden after ads were removed.
    void HideBanner() override { _adsService->HideBanner(); }
    // True does not prove that an ad was shown: it is also the answer when a rule skips the ad, so
    // the caller can carry on. False means the interval has not elapsed, or is the core's own
    // answer.
    engine::tasks::Task<bool> ShowInterstitialAsync(InterstitialPlacement placement, bool plusButton,
                                                    engine::tasks::CancellationToken token = {}) override;
    engine::tasks::Task<bool> ShowInterstitialAsync(InterstitialPlacement placement, std::string levelId,
                                                    int levelIndex,
                                                    engine::tasks::CancellationToken token = {}) override;
    engine::tasks::Task<bool> ShowInterstitialAsync(std::string placement) override;
    // usePreviousLevelIndex lowers the reported order by one, for a video that belongs to the
    // level before the current index.
    engine::tasks::Task<bool> ShowRewardedVideoAsync(std::string placement, bool usePreviousLevelIndex) override;
    void ShowNoInternetConnectionPopupForRewardCheck() override;
    void SetAdvertisingSelectionConfig(const app::ports::ads::AdsElementsCompareConfig& config) override;
    // Lasts for the life of this object, as nothing clears the flag. Interstitial requests then
    // return true before any other rule is looked at.
    void DebugDisableInterstitial() override { _internalInterstitialDisabled = true; }
    void DebugDisableRewarded() override { _internalRewardedDisabled = true; }
    // Unlike the two above it sets no flag; it hides the banner now showing.
    void DebugDisableBanner() override { HideBanner(); }

    // The interval rule; public for its tests.
    bool IsInterstitialTimerBurnedOut(bool isPlusButtonClick) const;
    // Times are counted from midnight, and the result depends on the arguments alone.
    static bool IsCurrentTimeInRange(std::chrono::seconds start, std::chrono::seconds end, std::chrono::seconds t);

private:
    AdsShowPayload GetAdsShowPayload(const std::string& placement, bool usePreviousLevelIndex) const;
    AdsShowPayload GetRewardShowPayload(const std::string& placement, levels::LevelType type) const;
    engine::tasks::Task<bool> ShowInterstitialResultMainAsync(engine::tasks::CancellationToken token,
                                                              std::string levelId, levels::LevelType type,
                                                              int levelOrder);
    // The placement overloads go through here so that the interval restarts; a direct call to the
    // core would leave the old time in place.
    engine::tasks::Task<bool> ShowAndStamp(AdsShowPayload payload, engine::tasks::CancellationToken token);
    bool PlacementSwitch(InterstitialPlacement placement, bool& hasSwitch) const;
    // Asked afresh on each request, so removing ads takes effect without restarting or calling
    // Init again.
    bool AdsRemoved() const { return _adsEvents->IsAdsRemoved(); }
    bool BelowMinimumLevel() const;
    void LogPayload(const AdsShowPayload& payload) const;

    std::shared_ptr<engine::signals::SignalBus> _signalBus;
    std::shared_ptr<IAdsService> _adsService;
    std::shared_ptr<app::ports::ads::IAdsEventsProvider> _adsEvents;
    std::shared_ptr<app::config::InterPlacementConfigProvider> _placements;
    std::shared_ptr<app::config::GeneralSettingsConfigProvider> _general;
    // Null without a UI root.
    std::shared_ptr<foundation::ui_core::IUiService> _uiService;
    std::shared_ptr<app::config::AdsRemoteSettingsConfigProvider> _remote;
    std::shared_ptr<app::config::PrimetimeTimeoutsConfigProvider> _primeTime;
    std::shared_ptr<platform::time::IClock> _clock;
    std::shared_ptr<platform::net::INetworkReachability> _reachability;
    std::shared_ptr<foundation::logging::ILogger> _logger;
    // Null until Init, hence the tests before each use.
    std::shared_ptr<app::save::User> _user;
    std::shared_ptr<levels::ILevelLoader> _levelLoader;
    // Engaged from Initialize to Dispose; resetting it ends the subscription.
    std::optional<engine::signals::Subscription> _removeAds;
    // When the latest interstitial attempt through a placement ended; none yet in this run.
    std::optional<platform::time::DateTime> _lastADShowTime;
    bool _internalInterstitialDisabled = false;
    bool _internalRewardedDisabled = false;
};

}  // namespace tessaline::services::ads
