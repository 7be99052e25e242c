/*
 * Drives an ad element from the bidding wait through loading to success or a delayed retry. Load
 * waits for the arbiter and then calls InternalLoad; the subclass reports the outcome through
 * OnLoadComplete or OnLoadFailed, and the latter leads back to InternalLoad after a pause. An
 * element can be destroyed during either wait, so the coroutines hold a weak reference to a life
 * flag and test it before they touch members again.
 */
#include "services/ads/ads_core/base_ad_element.hpp"

#include <algorithm>

#include "engine/core/exceptions.hpp"
#include "engine/tasks/scheduler.hpp"
#include "foundation/logging/exception_text.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"

namespace tessaline::services::ads {

namespace log = foundation::logging;

// The clamp bounds the shift: try 9 counts as 6 and gives 64, and 0 gives 1.
int AdElementRetryProvider::PauseSeconds(int tryNumber) { return 1 << std::clamp(tryNumber, 0, 6); }

engine::tasks::Task<bool> AdElementRetryProvider::TryWaitRetryLoading(std::string logTag) {
    // A further failure during a pause neither raises the count nor starts a second timer; the
    // pending pause still leads to its retry.
    if (_isRetryAwaitingStarted) co_return false;
    _isRetryAwaitingStarted = true;
    const int n = ++_currentLoadingTriesCount;
    const int seconds = PauseSeconds(n);
    log::LogInformation(_logger, "{0} Retry loading started with tries num {1}. Retry delay time {2}", logTag, n,
                        seconds);
    // Taken before the wait, because this coroutine can resume after the provider is gone.
    std::weak_ptr<bool> alive = _alive;
    co_await engine::tasks::Delay(seconds * 1000, {}, engine::tasks::DelayType::Unscaled);
    if (alive.expired() || !*alive.lock()) co_return false;
    // Lets the next failure start a pause of its own. The count is kept, so that pause is longer
    // until the cap is reached.
    _isRetryAwaitingStarted = false;
    co_return true;
}

BaseAdElement::BaseAdElement(std::shared_ptr<log::ILogger> logger,
                             std::shared_ptr<IDependedNetworkArbiter> dependedNetworksArbiter,
                             std::shared_ptr<AnalyticsEventIdProvider> analyticsEventIdProvider,
                             std::shared_ptr<AdsStatesService> adsStatesService)
    : AdsLogger(logger),
      EventIdProvider(std::move(analyticsEventIdProvider)),
      StatesService(std::move(adsStatesService)),
      _dependedNetworksArbiter(std::move(dependedNetworksArbiter)),
      _retryProvider(logger) {}

BaseAdElement::~BaseAdElement() { *Alive = false; }

void BaseAdElement::Dispose() {
    if (_cancellationTokenSource) {
        _cancellationTokenSource->Cancel();
        // Dropping the source makes a repeated Dispose do nothing.
        _cancellationTokenSource.reset();
    }
}

// The started flag stays set through failures and their retries and is cleared by OnLoadComplete,
// so a call in between returns at once.
engine::tasks::Task<void> BaseAdElement::Load() {
    log::LogWarning(AdsLogger, "{0} Is loading started {1}", LogTag(), _isLoadingStarted);
    if (_isLoadingStarted) co_return;
    _isLoadingStarted = true;
    _cancellationTokenSource.emplace();
    const auto token = _cancellationTokenSource->Token();
    std::weak_ptr<bool> alive = Alive;
    std::string unitId = BaseUnitId();
    // The local copy keeps the arbiter alive through the wait even if the element is destroyed
    // meanwhile.
    auto arbiter = _dependedNetworksArbiter;
    try {
        co_await arbiter->LoadAdsElements(GetAdElementType(), std::move(unitId), token);
    } catch (const engine::OperationCanceledException&) {
        // Tested before logging, since LogTag and GetAdElementType are virtual calls on this
        // element.
        if (alive.expired()) co_return;
        log::LogInformation(AdsLogger, "{0} Ads element initializing with type {1} was canceled by canceled operation",
                            LogTag(), ToString(GetAdElementType()));
        co_return;
    } catch (const std::exception& e) {
        // The load goes on without a bid: a failed bid must not leave the format without ads for the run.
        if (alive.expired()) co_return;
        log::LogError(log::LogManager::GetLogger("BaseAdElement"), "{0} Header bidding failed: {1}", LogTag(),
                      e.what());
    }
    if (alive.expired()) co_return;
    InternalLoad();
}

void BaseAdElement::InternalLoad() { StatesService->SetState(GetAdElementType(), AdsStates::Loading); }

void BaseAdElement::OnLoadComplete() {
    StatesService->SetState(GetAdElementType(), AdsStates::LoadedSuccess);
    _isLoadingStarted = false;
    // Resets the count, so the next failure starts again from the 2 second pause.
    _retryProvider.ResetRetry();
}

engine::tasks::Task<void> BaseAdElement::OnLoadFailed() {
    StatesService->SetState(GetAdElementType(), AdsStates::LoadedFailed);
    std::weak_ptr<bool> alive = Alive;
    bool retry = false;
    try {
        retry = co_await _retryProvider.TryWaitRetryLoading(LogTag());
    } catch (const engine::OperationCanceledException&) {
        co_return;
    }
    if (alive.expired() || !retry) co_return;
    // A retry goes straight to the load and does not wait for the arbiter again.
    InternalLoad();
}

engine::tasks::Task<bool> BaseAdElement::ShowAsync(AdsShowPayload payload, engine::tasks::CancellationToken token) {
    // Stored before the call so that the subclass finds it in Payload; a later show overwrites it.
    Payload = std::move(payload);
    bool result = co_await InternalShowAsync(token);
    co_return result;
}

void BaseAdElement::Show(AdsShowPayload payload) {
    Payload = std::move(payload);
    InternalShow();
}

}  // namespace tessaline::services::ads
