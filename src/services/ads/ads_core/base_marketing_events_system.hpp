#pragma once
// The revenue queue: each paid impression reported by the mediation SDK (from any thread) is queued once (an
// identical record still waiting is dropped) and sent on a one-second loop on the main thread as
// "ad_revenue_paid", "ad_impression", the Facebook impression, the extra trackers and the attribution SDK's
// ad-revenue log. The queue is swapped out under its lock and sent after the lock is released; a record that
// fails to send is logged and the loop goes on.
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "engine/tasks/cancellation.hpp"
#include "engine/tasks/task.hpp"
#include "foundation/logging/i_logger.hpp"
#include "services/ads/ads_core/ads_analytics_tracker.hpp"

namespace tessaline::services::ads {

class IBaseMarketingEventsSystem {
public:
    virtual ~IBaseMarketingEventsSystem() = default;
    virtual void Init() = 0;
};

// The attribution SDK's ad-revenue record.
struct LogRevenueAppsflyer {
    std::string monetizationNetwork;
    std::string mediationNetwork;
    std::string currency;
    double revenue = 0.0;
};

struct RevenueInfo {
    RevenueInfo(std::string facebookEventName, AdParams revenuePaid, AdParams impression, AdParams facebook,
                double revenue, AdParams trackers, LogRevenueAppsflyer appsflyer,
                std::vector<std::pair<std::string, std::string>> appsflyerParams)
        : LogRevenueAppsflyerRecord(std::move(appsflyer)),
          AdParamRevenueAppsflyer(std::move(appsflyerParams)),
          FacebookImpressionEventName(std::move(facebookEventName)),
          ADRevenuePaidParams(std::move(revenuePaid)),
          ADImpressionParams(std::move(impression)),
          ADImpressionFacebook(std::move(facebook)),
          ADImpressionTrackers(std::move(trackers)),
          Revenue(revenue) {}
    LogRevenueAppsflyer LogRevenueAppsflyerRecord;
    std::vector<std::pair<std::string, std::string>> AdParamRevenueAppsflyer;
    std::string FacebookImpressionEventName;
    AdParams ADRevenuePaidParams;
    AdParams ADImpressionParams;
    AdParams ADImpressionFacebook;
    AdParams ADImpressionTrackers;
    double Revenue;
    // Same parameters and revenues within 1e-6.
    bool SameAs(const RevenueInfo& other) const;
};

class BaseMarketingEventsSystem : public IBaseMarketingEventsSystem {
public:
    BaseMarketingEventsSystem(std::shared_ptr<AdsAnalyticsTracker> tracker,
                              std::shared_ptr<foundation::logging::ILogger> logger);
    ~BaseMarketingEventsSystem() override;
    void Init() override;
    virtual void Dispose();
    // Any thread.
    void AddNewPaidInfo(RevenueInfo info);
    // The drain the loop runs each second (tests call it directly).
    void ProcessNewAdInfo();
    std::size_t QueuedCount() const;

protected:
    virtual void LogAdRevenue(const RevenueInfo& info) {}
    std::shared_ptr<AdsAnalyticsTracker> Tracker;
    std::shared_ptr<foundation::logging::ILogger> Logger;

private:
    engine::tasks::Task<void> Loop(engine::tasks::CancellationToken token);

    mutable std::mutex _lock;
    std::deque<RevenueInfo> _revenuePaidInfo;
    bool _hasNewInfo = false;
    std::optional<engine::tasks::CancellationTokenSource> _cancellationTokenSource;
};

}  // namespace tessaline::services::ads
