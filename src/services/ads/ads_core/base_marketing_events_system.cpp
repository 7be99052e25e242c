/*
 * Collects paid impressions under a lock and reports them in batches from a cancellable loop.
 * AddNewPaidInfo fills the queue and raises _hasNewInfo; ProcessNewAdInfo lowers the flag, takes
 * the whole queue and sends it record by record. Init starts the loop and Dispose cancels it.
 */
#include "services/ads/ads_core/base_marketing_events_system.hpp"

#include <cmath>

#include "engine/core/exceptions.hpp"
#include "engine/tasks/scheduler.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"

namespace tessaline::services::ads {

namespace log = foundation::logging;

// Revenues of 0.0100000 and 0.0100005 differ by 5e-7 and match, while 0.010000 and 0.010002 do
// not. A NaN revenue matches nothing, not even itself, so such records are all queued. The
// Facebook and tracker parameters are not compared.
bool RevenueInfo::SameAs(const RevenueInfo& other) const {
    if (std::isnan(Revenue) || std::isnan(other.Revenue)) return false;
    return ADRevenuePaidParams == other.ADRevenuePaidParams && ADImpressionParams == other.ADImpressionParams &&
           std::fabs(Revenue - other.Revenue) < 1e-6;
}

BaseMarketingEventsSystem::BaseMarketingEventsSystem(std::shared_ptr<AdsAnalyticsTracker> tracker,
                                                     std::shared_ptr<log::ILogger> logger)
    : Tracker(std::move(tracker)), Logger(std::move(logger)) {}

BaseMarketingEventsSystem::~BaseMarketingEventsSystem() { BaseMarketingEventsSystem::Dispose(); }

// Does nothing while a loop is running; after Dispose it starts a new one.
void BaseMarketingEventsSystem::Init() {
    if (_cancellationTokenSource) return;
    _cancellationTokenSource.emplace();
    Loop(_cancellationTokenSource->Token()).Forget();
}

void BaseMarketingEventsSystem::Dispose() {
    if (!_cancellationTokenSource) return;
    // Cancel comes before the reset so that the loop's pending delay ends through its token.
    _cancellationTokenSource->Cancel();
    _cancellationTokenSource.reset();
}

// It waits first, so the first drain comes a second after Init. Cancelling during the delay
// returns without a last drain, and waiting records stay queued.
engine::tasks::Task<void> BaseMarketingEventsSystem::Loop(engine::tasks::CancellationToken token) {
    while (!token.IsCancellationRequested()) {
        try {
            co_await engine::tasks::Delay(1000, token, engine::tasks::DelayType::Unscaled);
        } catch (const engine::OperationCanceledException&) {
            log::LogInformation(Logger, "Operation ProcessNewAdInfo was canceled");
            co_return;
        }
        ProcessNewAdInfo();
    }
}

void BaseMarketingEventsSystem::AddNewPaidInfo(RevenueInfo info) {
    std::lock_guard guard(_lock);
    // Only waiting records are compared, so a duplicate that arrives after a drain is queued
    // again.
    for (const auto& queued : _revenuePaidInfo)
        if (queued.SameAs(info)) return;
    _revenuePaidInfo.push_back(std::move(info));
    _hasNewInfo = true;
}

std::size_t BaseMarketingEventsSystem::QueuedCount() const {
    std::lock_guard guard(_lock);
    return _revenuePaidInfo.size();
}

void BaseMarketingEventsSystem::ProcessNewAdInfo() {
    std::deque<RevenueInfo> batch;
    {
        std::lock_guard guard(_lock);
        if (!_hasNewInfo) return;
        // The swap empties the queue in one step, so other threads can add records while the batch
        // is being sent; those wait for the next pass.
        batch.swap(_revenuePaidInfo);
        _hasNewInfo = false;
    }
    for (const auto& info : batch) {
        // The try sits inside the loop so that one bad record does not stop the others. A throw
        // skips the rest of that record's reports, and the record is not requeued.
        try {
            Tracker->TrackAdRevenue(info.ADRevenuePaidParams);
            Tracker->TrackAdImpression(info.ADImpressionParams);
            Tracker->TrackAdImpressionFacebook(info.FacebookImpressionEventName, info.ADImpressionFacebook);
            Tracker->TrackRevenueToTracker(info.ADImpressionTrackers);
            LogAdRevenue(info);
        } catch (const std::exception& e) {
            log::LogError(log::LogManager::GetLogger("BaseMarketingEventsSystem"),
                          "A paid impression could not be reported: {0}", e.what());
        }
    }
}

}  // namespace tessaline::services::ads
