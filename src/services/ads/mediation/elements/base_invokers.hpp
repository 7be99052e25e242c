/*
 * Defines the common frame for full-screen invokers and its two simplest users. Derived classes
 * supply the unit ids and a log tag, and may override event handlers; the base does the
 * subscribing, the flag keeping and the talk with the SDK. One implementation serves both ad
 * kinds, with the element type in the context choosing between them at run time. An overridden
 * handler has to call its base version, or the flags and the listener miss that event.
 */
#pragma once
// The invoker bases over the mediation SDK's rewarded and interstitial units: event handling, the readiness rule
// (the SDK's answer and this invoker's own loaded handler since the last show), the show flows; and the no-floor
// invokers in use while floors are off. Main thread.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/signals/subscription.hpp"
#include "foundation/logging/i_logger.hpp"
#include "platform/sdk/mediation/mediation_sdk.hpp"
#include "services/ads/ads_core/ad_unit_name_builder.hpp"
#include "services/ads/ads_core/analytics_event_id_provider.hpp"
#include "services/ads/mediation/ad_elements_analytics.hpp"
#include "services/ads/mediation/applovin_settings.hpp"
#include "services/ads/mediation/elements/ad_element_invoker.hpp"

namespace tessaline::services::ads::mediation {

// What every invoker is made with.
struct InvokerContext {
    std::shared_ptr<foundation::logging::ILogger> logger;
    // Not owned and used without a null check by the handlers and StartShow, so it must be set
    // before Init or any show and must outlive the invoker.
    IAdElementListener* listener = nullptr;
    std::shared_ptr<AnalyticsEventIdProvider> eventIds;
    std::shared_ptr<AdElementsAnalytics> analytics;
    std::shared_ptr<AdUnitNameBuilder> nameBuilder;
    // Decides the SDK format, the log texts and the success rule, so it has to agree with the
    // class built from this context.
    AdElementType elementType = AdElementType::Rewarded;
    std::shared_ptr<sdk::MediationSdk> sdk;
};

class BaseFullScreenInvoker : public IAdElementInvoker {
public:
    explicit BaseFullScreenInvoker(InvokerContext context);
    ~BaseFullScreenInvoker() override;

    bool IsReady() const override;
    const AdElementInfo* GetAdElementInfo() const override { return _info ? &*_info : nullptr; }
    // Passing nullopt makes GetAdElementInfo return null; the loaded handler fills the info again.
    void SetAdElementInfo(std::optional<AdElementInfo> info) override { _info = std::move(info); }
    void Init(std::shared_ptr<IAdsInfoUpdateCallback> callback) override;
    void Dispose() override;
    AdParams GetAdNeededAnalyticsParams(const std::string& placement) override;
    void Load() override;
    void Show() override;
    engine::tasks::Task<bool> ShowAsync(engine::tasks::CancellationToken token) override;

protected:
    virtual std::string LogTag() const = 0;
    // Return true to let IsReady follow the SDK's answer without waiting for this invoker's own
    // loaded handler.
    virtual bool IsIgnoreLoadingBlockFlow() const { return false; }
    // Runs at the end of Init, after the event subscriptions are made; InternalDispose is its
    // counterpart and runs after they are dropped.
    virtual void InternalInit() {}
    virtual void InternalDispose() {}
    virtual void OnAdLoadedEvent(const std::string& unitId, const sdk::AdInfo& info);
    virtual void OnAdLoadFailedEvent(const std::string& unitId, const sdk::ErrorInfo& error);
    virtual void OnAdDisplayedEvent(const std::string& unitId, const sdk::AdInfo& info);
    virtual void OnAdDisplayFailedEvent(const std::string& unitId, const sdk::ErrorInfo& error,
                                        const sdk::AdInfo& info);
    virtual void OnAdHiddenEvent(const std::string& unitId, const sdk::AdInfo& info);
    // Not virtual, unlike the other handlers, so the reward rule is the same for each derived
    // invoker.
    void OnAdReceivedRewardEvent(const std::string& unitId, const sdk::Reward& reward, const sdk::AdInfo& info);

    void ReportFailedLoad(const std::string& unitId, const sdk::ErrorInfo& error);
    void ReportFailedDisplay(const std::string& unitId, const sdk::ErrorInfo& error, const sdk::AdInfo& info);
    sdk::AdFormatKind Kind() const;
    bool Rewarded() const { return _context.elementType == AdElementType::Rewarded; }
    void StartShow();

    InvokerContext _context;
    // Kept from Init and handed to the analytics with each loaded ad.
    std::shared_ptr<IAdsInfoUpdateCallback> Callback;
    std::optional<AdElementInfo> _info;
    // Rewarded: _rewardShowComplete / _rewardSuccess; interstitial: _isInterstitialShowingCompleted /
    // _isInterstitialShowedSuccess.
    bool _showComplete = false;
    // Has meaning for a caller once _showComplete is set. An interstitial sets it when displayed,
    // a rewarded ad when the reward arrives.
    bool _showSuccess = false;
    // False from the start, so nothing counts as ready before the first loaded event unless the
    // invoker ignores this rule.
    bool _loadingFlowFinish = false;

private:
    // Private, so a derived invoker with subscriptions of its own has to hold them itself and
    // manage them in InternalInit and InternalDispose.
    std::vector<engine::signals::Subscription> _subscriptions;
};

class BaseRewarded : public BaseFullScreenInvoker {
public:
    using BaseFullScreenInvoker::BaseFullScreenInvoker;
};

class BaseInterstitial : public BaseFullScreenInvoker {
public:
    using BaseFullScreenInvoker::BaseFullScreenInvoker;
};

// Loads and shows the single unit the ids provider names, while GetUnitIds lists the ids from the
// settings. Its two handler overrides add a failure report and then defer to the base.
class NoFloorRewarded : public BaseRewarded {
public:
    NoFloorRewarded(InvokerContext context, ApplovinAdElementSettings settings,
                    std::shared_ptr<IUnitsIdsProvider> unitIds)
        : BaseRewarded(std::move(context)), _settings(std::move(settings)), _unitsIdsProvider(std::move(unitIds)) {}
    std::string UnitId() override { return _unitsIdsProvider->GetNoFloorRewardUnitId(); }
    std::vector<std::string> GetUnitIds() override { return _settings.elementID.GetAllIds(); }

protected:
    std::string LogTag() const override { return "[NoFloorRewarded]"; }
    void OnAdLoadFailedEvent(const std::string& unitId, const sdk::ErrorInfo& error) override;
    void OnAdDisplayFailedEvent(const std::string& unitId, const sdk::ErrorInfo& error,
                                const sdk::AdInfo& info) override;

private:
    // An own copy, so later changes to the settings object it was made from do not reach this
    // invoker.
    ApplovinAdElementSettings _settings;
    std::shared_ptr<IUnitsIdsProvider> _unitsIdsProvider;
};

// The interstitial counterpart of NoFloorRewarded, with the same split between the provider's unit
// and the list in the settings.
class NoFloorInterstitial : public BaseInterstitial {
public:
    NoFloorInterstitial(InvokerContext context, ApplovinAdElementSettings settings,
                        std::shared_ptr<IUnitsIdsProvider> unitIds)
        : BaseInterstitial(std::move(context)), _settings(std::move(settings)), _unitsIdsProvider(std::move(unitIds)) {}
    std::string UnitId() override { return _unitsIdsProvider->GetNoFloorInterstitialUnitId(); }
    std::vector<std::string> GetUnitIds() override { return _settings.elementID.GetAllIds(); }

protected:
    std::string LogTag() const override { return "[NoFloorInterstitial]"; }
    void OnAdLoadFailedEvent(const std::string& unitId, const sdk::ErrorInfo& error) override;
    void OnAdDisplayFailedEvent(const std::string& unitId, const sdk::ErrorInfo& error,
                                const sdk::AdInfo& info) override;

private:
    ApplovinAdElementSettings _settings;
    std::shared_ptr<IUnitsIdsProvider> _unitsIdsProvider;
};

}  // namespace tessaline::services::ads::mediation
