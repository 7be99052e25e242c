/*
 * Turns SDK callbacks into the readiness, show result and reload requests of a full-screen ad.
 * Init subscribes the handlers; Load and the show methods then send requests to the SDK, and the
 * answers arrive later as events. The handlers and ShowAsync communicate through shared flags: one
 * says the show is over, one says it succeeded, and a third blocks another show until a load has
 * been handled. The no-floor variants add failure analytics in front of the common handling.
 */
#include "services/ads/mediation/elements/base_invokers.hpp"

#include "engine/tasks/scheduler.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "services/ads/mediation/ad_element_info_factory.hpp"

namespace tessaline::services::ads::mediation {

namespace log = foundation::logging;

BaseFullScreenInvoker::BaseFullScreenInvoker(InvokerContext context) : _context(std::move(context)) {}

// The handlers capture this, so the subscriptions end here, before any member they use is
// destroyed.
BaseFullScreenInvoker::~BaseFullScreenInvoker() { _subscriptions.clear(); }

// Any element type other than Rewarded is treated as an interstitial, so a context must not be
// made with another type.
sdk::AdFormatKind BaseFullScreenInvoker::Kind() const {
    return Rewarded() ? sdk::AdFormatKind::Rewarded : sdk::AdFormatKind::Interstitial;
}

// Can be called again: the old subscriptions are dropped first, as otherwise two calls would leave
// two sets of handlers and one loaded ad would be logged and announced twice. InternalInit runs
// last, so a derived class finds the callback and the events already in place.
void BaseFullScreenInvoker::Init(std::shared_ptr<IAdsInfoUpdateCallback> callback) {
    Callback = std::move(callback);
    auto& events = _context.sdk->Events(Kind());
    _subscriptions.clear();
    _subscriptions.push_back(events.Loaded.Subscribe(
        [this](const std::string& unit, const sdk::AdInfo& info) { OnAdLoadedEvent(unit, info); }));
    _subscriptions.push_back(events.LoadFailed.Subscribe(
        [this](const std::string& unit, const sdk::ErrorInfo& error) { OnAdLoadFailedEvent(unit, error); }));
    _subscriptions.push_back(events.Displayed.Subscribe(
        [this](const std::string& unit, const sdk::AdInfo& info) { OnAdDisplayedEvent(unit, info); }));
    _subscriptions.push_back(
        events.DisplayFailed.Subscribe([this](const std::string& unit, const sdk::ErrorInfo& error,
                                              const sdk::AdInfo& info) { OnAdDisplayFailedEvent(unit, error, info); }));
    _subscriptions.push_back(events.Hidden.Subscribe(
        [this](const std::string& unit, const sdk::AdInfo& info) { OnAdHiddenEvent(unit, info); }));
    // Interstitials give no reward, so their success comes from the displayed event instead.
    if (Rewarded())
        _subscriptions.push_back(events.ReceivedReward.Subscribe(
            [this](const std::string& unit, const sdk::Reward& reward, const sdk::AdInfo& info) {
                OnAdReceivedRewardEvent(unit, reward, info);
            }));
    InternalInit();
}

// Events are cut off before InternalDispose, so no handler of this class runs on state that a
// derived class has already torn down.
void BaseFullScreenInvoker::Dispose() {
    _subscriptions.clear();
    InternalDispose();
}

bool BaseFullScreenInvoker::IsReady() const {
    // UnitId is not const because an invoker may work out its unit when asked; the cast lets this
    // const query use it.
    auto* self = const_cast<BaseFullScreenInvoker*>(this);
    const std::string unit = self->UnitId();
    // Without a unit there is nothing to ask the SDK about, so the answer is false.
    if (unit.empty()) return false;
    const bool ready = _context.sdk->IsReady(Kind(), unit);
    log::LogDebug(_context.logger,
                  Rewarded() ? "{0} IsRewardedAdReady with UnitId {1} == {2} and _loadingFlowFinish == {3}"
                             : "{0} IsInterstitialReady with UnitId {1} == {2} and _loadingFlowFinish == {3}",
                  LogTag(), unit, ready, _loadingFlowFinish);
    // Example: after Show has cleared _loadingFlowFinish, an SDK answer of true still gives false
    // here. Once OnAdLoadedEvent sets the flag the result is true. An invoker whose
    // IsIgnoreLoadingBlockFlow returns true follows the SDK's answer alone.
    return ready && (IsIgnoreLoadingBlockFlow() || _loadingFlowFinish);
}

// The params take the current id before the counter moves on. Swapping the two steps would label
// this event with the id meant for the next one.
AdParams BaseFullScreenInvoker::GetAdNeededAnalyticsParams(const std::string& placement) {
    auto params = AdElementEventParamsConstructor::ConstructAddNeeded(placement, GetAdElementInfo(),
                                                                      _context.eventIds->EventId());
    _context.eventIds->IncreaseId();
    return params;
}

// Returns without a result; the outcome arrives as a loaded or load-failed event.
void BaseFullScreenInvoker::Load() {
    const std::string unit = UnitId();
    log::LogDebug(_context.logger, "{0} Load {1}", LogTag(), unit);
    _context.sdk->Load(Kind(), unit);
}

// Shared by both show flows, which check IsReady first. The event id is read here without being
// advanced, unlike in GetAdNeededAnalyticsParams.
void BaseFullScreenInvoker::StartShow() {
    const auto payload = _context.listener->GetPayload();
    const auto customData = CreateCustomData(payload, _context.eventIds->EventId(), GetAdElementInfo());
    log::LogDebug(_context.logger, "{0} Custom data created : {1}", LogTag(), customData);
    _context.sdk->Show(Kind(), UnitId(), payload.Placement, customData);
}

void BaseFullScreenInvoker::Show() {
    if (!Rewarded()) log::LogDebug(_context.logger, "{0} Show", LogTag());
    if (!IsReady()) return;
    // Cleared before the SDK call, so that a loaded event handled during the call is not
    // overwritten afterwards.
    _loadingFlowFinish = false;
    StartShow();
}

// Starts the show and then waits for the handlers to set _showComplete. If no ad is ready it ends
// with false and leaves the flags of an earlier show untouched.
engine::tasks::Task<bool> BaseFullScreenInvoker::ShowAsync(engine::tasks::CancellationToken token) {
    if (!Rewarded()) log::LogDebug(_context.logger, "{0} ShowAsync", LogTag());
    if (!IsReady()) co_return false;
    // Reset before StartShow: leftovers from the previous show would end the wait at once, and a
    // reset after the call could wipe out a failure reported during it.
    _showComplete = false;
    _showSuccess = false;
    _loadingFlowFinish = false;
    engine::tasks::CancellationTokenRegistration registration;
    // Cancelling an interstitial also marks the show as complete; a rewarded ad hands its token to
    // WaitUntil alone. The registration lives in the coroutine for as long as the wait lasts.
    if (!Rewarded()) registration = token.Register([this] { _showComplete = true; });
    StartShow();
    auto complete = [this] { return _showComplete; };
    co_await engine::tasks::WaitUntil(complete, token);
    // Example for an interstitial: displayed sets success, hidden sets complete, and the result is
    // true. A display failure sets complete with success false, so the result is false.
    co_return _showSuccess;
}

void BaseFullScreenInvoker::OnAdLoadedEvent(const std::string& unitId, const sdk::AdInfo& info) {
    _context.analytics->LogAdsLoaded(unitId, &info, _context.elementType, Callback.get());
    // Stored before the listener is told, so that GetAdElementInfo already describes the new ad
    // when the listener reads it.
    _info = AdElementInfoFactory::Create(unitId, info, _context.nameBuilder->BuildAdUnitName(_context.elementType));
    log::LogDebug(_context.logger,
                  Rewarded() ? "{0} Rewarded loaded with revenue {1}, network {2}"
                             : "{0} Interstitial loaded with revenue {1}, network {2}",
                  LogTag(), info.Revenue, info.NetworkName);
    _context.listener->AdElementLoadCompleted();
    _loadingFlowFinish = true;
}

void BaseFullScreenInvoker::OnAdLoadFailedEvent(const std::string& unitId, const sdk::ErrorInfo& error) {
    log::LogDebug(_context.logger,
                  Rewarded() ? "{0} Rewarded failed to load with error code: {1}"
                             : "{0} Interstitial failed to load with error code: {1}",
                  LogTag(), error.Code);
    // The retry policy is left to the listener; no flag changes here.
    _context.listener->AdElementLoadFailed();
}

void BaseFullScreenInvoker::OnAdDisplayedEvent(const std::string& unitId, const sdk::AdInfo& info) {
    if (Rewarded()) {
        log::LogDebug(_context.logger, "{0} Rewarded ad displayed", LogTag());
        return;
    }
    log::LogDebug(_context.logger, "{0} Interstitial displayed with revenue {1}, network {2}", LogTag(),
                  _info ? _info->Revenue : 0.0, _info ? _info->Network : std::string());
    // Marks success without completing, so ShowAsync goes on waiting until the interstitial is
    // hidden.
    _showSuccess = true;
}

void BaseFullScreenInvoker::OnAdDisplayFailedEvent(const std::string& unitId, const sdk::ErrorInfo& error,
                                                   const sdk::AdInfo& info) {
    log::LogDebug(_context.logger,
                  Rewarded() ? "{0} Rewarded ad failed to display with error code: {1}"
                             : "{0} Interstitial failed to display with error code: {1}",
                  LogTag(), error.Code);
    // Releases a waiting ShowAsync with false, then asks for a new load, as this ad was not shown.
    _showComplete = true;
    _showSuccess = false;
    _context.listener->AdElementRetryLoad();
}

void BaseFullScreenInvoker::OnAdHiddenEvent(const std::string& unitId, const sdk::AdInfo& info) {
    log::LogDebug(_context.logger, Rewarded() ? "{0} Rewarded ad hidden" : "{0} Interstitial dismissed", LogTag());
    // Success is left as the earlier events set it; hiding just ends the wait. The reload request
    // then prepares the next ad.
    _showComplete = true;
    _context.listener->AdElementRetryLoad();
}

void BaseFullScreenInvoker::OnAdReceivedRewardEvent(const std::string& unitId, const sdk::Reward& reward,
                                                    const sdk::AdInfo& info) {
    log::LogDebug(_context.logger, "{0} Rewarded ad received reward", LogTag());
    // The reward ends the wait by itself, without waiting for the ad to be hidden; the hidden
    // event still follows its own path and asks for the reload.
    _showComplete = true;
    _showSuccess = true;
}

// Failures are numbered by their own counter, apart from EventId. The id is read first and
// advanced after the report, so consecutive failures get different ids.
void BaseFullScreenInvoker::ReportFailedLoad(const std::string& unitId, const sdk::ErrorInfo& error) {
    const auto id = _context.eventIds->FailedEventId();
    if (Rewarded())
        _context.analytics->ReportFailedRWLoad(unitId, id, &error);
    else
        _context.analytics->ReportFailedIntLoad(unitId, id, &error);
    _context.eventIds->IncreaseFailedId();
}

void BaseFullScreenInvoker::ReportFailedDisplay(const std::string& unitId, const sdk::ErrorInfo& error,
                                                const sdk::AdInfo& info) {
    const auto id = _context.eventIds->FailedEventId();
    if (Rewarded())
        _context.analytics->ReportFailedRWDisplay(unitId, id, &error, info);
    else
        _context.analytics->ReportFailedIntDisplay(unitId, id, &error, info);
    _context.eventIds->IncreaseFailedId();
}

void NoFloorRewarded::OnAdLoadFailedEvent(const std::string& unitId, const sdk::ErrorInfo& error) {
    // Reported before the base handler, because that one calls the listener, which may start the
    // next load.
    ReportFailedLoad(unitId, error);
    BaseRewarded::OnAdLoadFailedEvent(unitId, error);
}
void NoFloorRewarded::OnAdDisplayFailedEvent(const std::string& unitId, const sdk::ErrorInfo& error,
                                             const sdk::AdInfo& info) {
    ReportFailedDisplay(unitId, error, info);
    BaseRewarded::OnAdDisplayFailedEvent(unitId, error, info);
}
void NoFloorInterstitial::OnAdLoadFailedEvent(const std::string& unitId, const sdk::ErrorInfo& error) {
    ReportFailedLoad(unitId, error);
    BaseInterstitial::OnAdLoadFailedEvent(unitId, error);
}
void NoFloorInterstitial::OnAdDisplayFailedEvent(const std::string& unitId, const sdk::ErrorInfo& error,
                                                 const sdk::AdInfo& info) {
    ReportFailedDisplay(unitId, error, info);
    BaseInterstitial::OnAdDisplayFailedEvent(unitId, error, info);
}

}  // namespace tessaline::services::ads::mediation
