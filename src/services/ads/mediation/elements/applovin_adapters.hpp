/*
 * Connects the ads core with the mediation SDK for full-screen ads and for banners. A full-screen
 * call enters through the BaseAdElement interface and goes on to the held invoker, whose outcome
 * comes back through the listener methods and drives the element's load flow. PreInit belongs
 * before Init, because Init hands the callback to whichever invoker is held at that moment. The
 * banner works without an invoker: it keeps its own ad info, flags and subscriptions.
 */
#pragma once
// The rewarded and interstitial elements over the mediation SDK: each forwards to the invoker of its floor
// strategy, chosen at PreInit, and hears it back as its listener. Main thread.
#include <functional>
#include <memory>
#include <string>

#include "services/ads/ads_core/base_ad_element.hpp"
#include "platform/storage/i_key_value_store.hpp"
#include "services/ads/floors/applovin_floor_settings.hpp"
#include "services/ads/floors/dynamic_floor_api_service.hpp"
#include "services/ads/mediation/elements/base_invokers.hpp"

namespace tessaline::services::ads::mediation {

// Builds the invoker of a floor strategy other than NoFloor (null: keep the current one).
using FloorInvokerFactory =
    std::function<std::unique_ptr<IAdElementInvoker>(FloorType, InvokerContext, const AdsFloorLogicConfig&)>;

// What the adapters share, bound as one instance.
struct ApplovinAdapterServices {
    using Dependencies = engine::di::Deps<sdk::MediationSdk, floors::IApplovinFloorService, AdElementsAnalytics,
                                          ApplovinAdElementSettingsProvider, AdUnitNameBuilder, IUnitsIdsProvider,
                                          floors::ApplovinFloorSettings, floors::DynamicFloorApiService,
                                          platform::storage::IKeyValueStore>;
    // Takes one pointer per type in Dependencies, in the same order, so a new service has to be
    // added to both lists at the same position.
    ApplovinAdapterServices(std::shared_ptr<sdk::MediationSdk> sdk_,
                            std::shared_ptr<floors::IApplovinFloorService> floorService_,
                            std::shared_ptr<AdElementsAnalytics> analytics_,
                            std::shared_ptr<ApplovinAdElementSettingsProvider> settingsProvider_,
                            std::shared_ptr<AdUnitNameBuilder> nameBuilder_,
                            std::shared_ptr<IUnitsIdsProvider> unitIds_,
                            std::shared_ptr<floors::ApplovinFloorSettings> floorSettings_,
                            std::shared_ptr<floors::DynamicFloorApiService> dynamicFloorApi_,
                            std::shared_ptr<platform::storage::IKeyValueStore> store_)
        : sdk(std::move(sdk_)),
          floorService(std::move(floorService_)),
          analytics(std::move(analytics_)),
          settingsProvider(std::move(settingsProvider_)),
          nameBuilder(std::move(nameBuilder_)),
          unitIds(std::move(unitIds_)),
          floorSettings(std::move(floorSettings_)),
          dynamicFloorApi(std::move(dynamicFloorApi_)),
          store(std::move(store_)) {}
    std::shared_ptr<sdk::MediationSdk> sdk;
    std::shared_ptr<floors::IApplovinFloorService> floorService;
    std::shared_ptr<AdElementsAnalytics> analytics;
    std::shared_ptr<ApplovinAdElementSettingsProvider> settingsProvider;
    std::shared_ptr<AdUnitNameBuilder> nameBuilder;
    std::shared_ptr<IUnitsIdsProvider> unitIds;
    std::shared_ptr<floors::ApplovinFloorSettings> floorSettings;
    std::shared_ptr<floors::DynamicFloorApiService> dynamicFloorApi;
    std::shared_ptr<platform::storage::IKeyValueStore> store;
};

// Faces two ways: the core drives it as a BaseAdElement, and the invoker reports to it as an
// IAdElementListener. It owns the invoker, while the invoker's context holds the listener as a raw
// pointer, so an invoker must not be kept alive beyond its adapter.
class ApplovinFullScreenAdapter : public BaseAdElement, public IAdElementListener {
public:
    ApplovinFullScreenAdapter(AdElementType type, std::shared_ptr<foundation::logging::ILogger> logger,
                              std::shared_ptr<IDependedNetworkArbiter> networks,
                              std::shared_ptr<AnalyticsEventIdProvider> eventIds,
                              std::shared_ptr<AdsStatesService> states,
                              std::shared_ptr<ApplovinAdapterServices> services);
    ~ApplovinFullScreenAdapter() override;

    // For invokers built on BaseFullScreenInvoker this can be false while the SDK reports an ad:
    // after a show it stays false until a loaded event has been handled, unless the invoker opts
    // out of that rule.
    bool IsReady() const override { return _adElementInvoker->IsReady(); }
    AdElementType GetAdElementType() const override { return _type; }
    // The pointer is borrowed from the invoker. A later load can overwrite what it points to, and
    // replacing the invoker ends its life, so copy the info if it has to be kept.
    const AdElementInfo* GetAdElementInfo() const override { return _adElementInvoker->GetAdElementInfo(); }
    // More than a read: the invoker bases put the current event id into the params and then
    // advance the shared counter. Call it once for each moment an ad is needed, or ids are used up
    // without an event.
    AdParams GetAdNeededAnalyticsParams(const std::string& placement) override {
        return _adElementInvoker->GetAdNeededAnalyticsParams(placement);
    }
    std::vector<std::string> GetUnitIds() override { return _adElementInvoker->GetUnitIds(); }
    // Call it before Init and the first load; otherwise those calls go to the initial
    // NullAdElementInvoker, and an invoker put in later has not been given the callback.
    void PreInit(bool floorEnable, const AdsFloorLogicConfig& config) override;
    // This is where an invoker built on BaseFullScreenInvoker subscribes to the SDK events, so
    // loads and shows started earlier would get no answer through it.
    void Init(std::shared_ptr<IAdsInfoUpdateCallback> callback) override {
        _adElementInvoker->Init(std::move(callback));
    }
    // The invoker object itself stays in place, so the forwarding methods still have a target
    // afterwards.
    void Dispose() override { _adElementInvoker->Dispose(); }
    FloorType CurrentFloorType() const { return _floorType; }

    // The invoker bases read this when the show starts and pass its Placement to the SDK, so
    // Payload has to be filled in before InternalShow or InternalShowAsync runs.
    AdsShowPayload GetPayload() override { return Payload; }
    // The invoker bases call this after an ad is hidden or fails to display, so that the next ad
    // starts loading. The listener interface returns void, which is why the task is detached with
    // Forget instead of awaited.
    void AdElementRetryLoad() override { Load().Forget(); }
    void AdElementLoadFailed() override { OnLoadFailed().Forget(); }
    void AdElementLoadCompleted() override { OnLoadComplete(); }

protected:
    std::string LogTag() const override;
    // The floor strategy decides which unit is in use, so the answer comes from the invoker and
    // can differ from BaseUnitId.
    std::string UnitId() override { return _adElementInvoker->UnitId(); }
    std::string BaseUnitId() override;
    void InternalLoad() override;
    void InternalShow() override { _adElementInvoker->Show(); }
    // With the invoker bases the result is true once a reward was received or an interstitial was
    // displayed, and false when no ad was ready or the display failed.
    engine::tasks::Task<bool> InternalShowAsync(engine::tasks::CancellationToken token) override {
        return _adElementInvoker->ShowAsync(token);
    }

private:
    AdElementType _type;
    std::shared_ptr<ApplovinAdapterServices> _services;
    // Starts as a null object, so the forwarding methods above need no pointer check before
    // PreInit. Keep it non-null whenever it is replaced.
    std::unique_ptr<IAdElementInvoker> _adElementInvoker = std::make_unique<NullAdElementInvoker>();
    FloorType _floorType = FloorType::NoFloor;
};

// Adds no behaviour of its own in this declaration. It gives the container a distinct type whose
// Dependencies match the constructor parameter for parameter.
class ApplovinRewardedAdapter : public ApplovinFullScreenAdapter {
public:
    using Dependencies = engine::di::Deps<AdsSettings, IDependedNetworkArbiter, AnalyticsEventIdProvider,
                                          AdsStatesService, ApplovinAdapterServices>;
    ApplovinRewardedAdapter(std::shared_ptr<AdsSettings> settings, std::shared_ptr<IDependedNetworkArbiter> networks,
                            std::shared_ptr<AnalyticsEventIdProvider> eventIds,
                            std::shared_ptr<AdsStatesService> states,
                            std::shared_ptr<ApplovinAdapterServices> services);
};

// Same shape as the rewarded adapter; the separate type lets the container build and hold the two
// side by side.
class ApplovinInterstitialAdapter : public ApplovinFullScreenAdapter {
public:
    using Dependencies = engine::di::Deps<AdsSettings, IDependedNetworkArbiter, AnalyticsEventIdProvider,
                                          AdsStatesService, ApplovinAdapterServices>;
    ApplovinInterstitialAdapter(std::shared_ptr<AdsSettings> settings,
                                std::shared_ptr<IDependedNetworkArbiter> networks,
                                std::shared_ptr<AnalyticsEventIdProvider> eventIds,
                                std::shared_ptr<AdsStatesService> states,
                                std::shared_ptr<ApplovinAdapterServices> services);
};

// The banner: created at its first load, shown and hidden by the core, shown again after each load while wanted.
class ApplovinBanner : public BaseAdElement {
public:
    using Dependencies = engine::di::Deps<AdsSettings, IDependedNetworkArbiter, AnalyticsEventIdProvider,
                                          AdsStatesService, ApplovinAdapterServices>;
    ApplovinBanner(std::shared_ptr<AdsSettings> settings, std::shared_ptr<IDependedNetworkArbiter> networks,
                   std::shared_ptr<AnalyticsEventIdProvider> eventIds, std::shared_ptr<AdsStatesService> states,
                   std::shared_ptr<ApplovinAdapterServices> services);
    ~ApplovinBanner() override;

    bool IsReady() const override { return _isBannerReady; }
    AdElementType GetAdElementType() const override { return AdElementType::Banner; }
    // Null until info has been stored; afterwards it points into _info and is valid as long as
    // that optional keeps its value.
    const AdElementInfo* GetAdElementInfo() const override { return _info ? &*_info : nullptr; }
    AdParams GetAdNeededAnalyticsParams(const std::string& placement) override;
    std::vector<std::string> GetUnitIds() override {
        return _services->settingsProvider->BannerSettings.elementID.GetAllIds();
    }
    void Init(std::shared_ptr<IAdsInfoUpdateCallback> callback) override;
    void Hide() override;
    // Ends event handling and nothing more: the flags, _info and _callback keep their last values.
    void Dispose() override { _subscriptions.clear(); }
    bool IsShowed() const { return _isShowed; }
    // Top is the one special case; any other position, including one added to the enum later,
    // becomes BottomCenter.
    static sdk::BannerPosition GetApplovinBannerPosition(BannerPosition position) {
        return position == BannerPosition::Top ? sdk::BannerPosition::TopCenter : sdk::BannerPosition::BottomCenter;
    }

protected:
    std::string LogTag() const override { return "[ApplovinBannerAdSettings]"; }
    // Both ids come from the same call because the banner has no floor strategy that could choose
    // a different unit.
    std::string UnitId() override { return _services->unitIds->GetBannerUnitId(); }
    std::string BaseUnitId() override { return _services->unitIds->GetBannerUnitId(); }
    void InternalLoad() override;
    void InternalShow() override;
    engine::tasks::Task<bool> InternalShowAsync(engine::tasks::CancellationToken token) override;

private:
    std::shared_ptr<ApplovinAdapterServices> _services;
    std::shared_ptr<IAdsInfoUpdateCallback> _callback;
    std::optional<AdElementInfo> _info;
    // Kept apart from _isShowed, since a banner can be loaded without being on screen.
    bool _isBannerReady = false;
    bool _isShowed = false;
    std::vector<engine::signals::Subscription> _subscriptions;
};

}  // namespace tessaline::services::ads::mediation
