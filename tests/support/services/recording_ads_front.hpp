#pragma once
// The game's ads front as tests see it: every call goes on to the real front (and from there to the ads core and
// the mediation stand-in); what it was asked is kept in `requests` ("rewarded:<placement>",
// "interstitial:<placement>", "interstitial:<placement>:<level id>:<level index>"), banner calls are counted.
// The shown ad screen is reached through the module's screen host. Bound over the front's contracts by
// AppContextFixture (an override).
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "app/ports/ads/ads_service_decorator.hpp"
#include "engine/di/container.hpp"
#include "services/ads/decorator/ads_service_decorator.hpp"
#include "services/ads/mediation/ad_screen_host.hpp"

namespace tessaline::testing {

class RecordingAdsFront : public app::ports::ads::AdsServiceDecorator {
public:
    using InterstitialPlacement = app::ports::ads::InterstitialPlacement;
    RecordingAdsFront(std::shared_ptr<services::ads::AdsServiceDecorator> real,
                      std::shared_ptr<services::ads::mediation::AdScreenHost> host,
                      std::shared_ptr<platform::sdk::mediation::MediationSdk> sdk)
        : _real(std::move(real)), _host(std::move(host)), _sdk(std::move(sdk)) {}

    // Binds a recording front over the real one's contracts.
    static void Install(engine::di::Container& c) {
        c.Override<app::ports::ads::AdsServiceDecorator, app::ports::ads::IBannerAds, RecordingAdsFront>()
            .FromMethod([](engine::di::InjectContext& ctx) {
                return std::make_shared<RecordingAdsFront>(
                    ctx.container.Resolve<services::ads::AdsServiceDecorator>(),
                    ctx.container.Resolve<services::ads::mediation::AdScreenHost>(),
                    ctx.container.Resolve<platform::sdk::mediation::MediationSdk>());
            })
            .AsSingle();
    }

    void Initialize() override {}
    void Dispose() override {}
    void Init(std::shared_ptr<app::save::User> user, std::shared_ptr<levels::ILevelLoader> loader) override {
        initialized = true;
        _real->Init(std::move(user), std::move(loader));
    }
    bool RewardedReady() const override { return _real->RewardedReady(); }
    bool InterReady() const override { return _real->InterReady(); }
    void ShowBanner() override {
        ++bannerRequests;
        _real->ShowBanner();
    }
    void HideBanner() override {
        ++bannerHides;
        _real->HideBanner();
    }
    engine::tasks::Task<bool> ShowInterstitialAsync(InterstitialPlacement placement, bool plusButton,
                                                    engine::tasks::CancellationToken token = {}) override {
        Note(std::string("interstitial:") + ToString(placement));
        return _real->ShowInterstitialAsync(placement, plusButton, token);
    }
    engine::tasks::Task<bool> ShowInterstitialAsync(InterstitialPlacement placement, std::string levelId,
                                                    int levelIndex,
                                                    engine::tasks::CancellationToken token = {}) override {
        Note(fmt::format("interstitial:{}:{}:{}", ToString(placement), levelId, levelIndex));
        return _real->ShowInterstitialAsync(placement, std::move(levelId), levelIndex, token);
    }
    engine::tasks::Task<bool> ShowInterstitialAsync(std::string placement) override {
        Note("interstitial:" + placement);
        return _real->ShowInterstitialAsync(std::move(placement));
    }
    engine::tasks::Task<bool> ShowRewardedVideoAsync(std::string placement, bool usePreviousLevelIndex) override {
        Note("rewarded:" + placement);
        return _real->ShowRewardedVideoAsync(std::move(placement), usePreviousLevelIndex);
    }
    void ShowNoInternetConnectionPopupForRewardCheck() override {
        _real->ShowNoInternetConnectionPopupForRewardCheck();
    }
    void SetAdvertisingSelectionConfig(const app::ports::ads::AdsElementsCompareConfig& config) override {
        _real->SetAdvertisingSelectionConfig(config);
    }
    void DebugDisableInterstitial() override { _real->DebugDisableInterstitial(); }
    void DebugDisableRewarded() override { _real->DebugDisableRewarded(); }
    void DebugDisableBanner() override { _real->DebugDisableBanner(); }

    // The shown full-screen ad, if any.
    engine::scene::SceneObject* Overlay() const { return _host->AdScreen(); }
    // Closes it as its close button does.
    void CloseOverlay() { _host->CloseAdScreen(); }
    // Closes a shown ad once its close button shows, as a player does; the predicates of RunUntil call it.
    void CloseWhenClosable() {
        auto* close = Overlay() ? Overlay()->Find("closeButton") : nullptr;
        if (close && close->IsActiveSelf()) CloseOverlay();
    }
    services::ads::AdsServiceDecorator& Real() { return *_real; }
    // False: no video to be had, as offline (the mediation stand-in fills nothing).
    void SetRewardedAvailable(bool available) { _sdk->SetNoFill(!available); }

    // The rewarded unit's time on screen in content/platform/ads.json.
    static constexpr int rewardedDurationMs = 5000;
    std::vector<std::string> requests;
    int bannerRequests = 0;
    int bannerHides = 0;
    bool initialized = false;

private:
    void Note(std::string request) { requests.push_back(std::move(request)); }
    std::shared_ptr<services::ads::AdsServiceDecorator> _real;
    std::shared_ptr<services::ads::mediation::AdScreenHost> _host;
    std::shared_ptr<platform::sdk::mediation::MediationSdk> _sdk;
};

}  // namespace tessaline::testing
