/*
 * Declares the analytics side of ad loading: AdFailedEventParamConstructor shapes the parameters
 * of failure events and AdElementsAnalytics sends them through the tracker. The first-event marker
 * lives in the key-value store, so instances that use the same store share it.
 */
#pragma once
// The first-eCPM report (once per install and SDK format, marker "AdECPM_" + format) and the failed load and
// display reports. Main thread.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/di/deps.hpp"
#include "foundation/logging/i_logger.hpp"
#include "platform/sdk/mediation/mediation_sdk.hpp"
#include "platform/storage/i_key_value_store.hpp"
#include "services/ads/ads_core/ads_analytics_tracker.hpp"
#include "services/ads/ads_core/ads_types.hpp"

namespace tessaline::services::ads::mediation {

namespace sdk = platform::sdk::mediation;

struct AdFailedEventParamConstructor {
    // error may be null in both functions; its fields are then left out.
    static AdParams CreateFailedLoadParams(const std::string& adUnitId, std::int32_t eventId,
                                           const sdk::ErrorInfo* error);
    static AdParams CreateFailedDisplayParams(const std::string& adUnitId, std::int32_t eventId,
                                              const sdk::ErrorInfo* error, const sdk::AdInfo& info);
};

class AdElementsAnalytics {
public:
    using Dependencies = engine::di::Deps<AdsAnalyticsTracker, platform::storage::IKeyValueStore, AdsSettings>;
    AdElementsAnalytics(std::shared_ptr<AdsAnalyticsTracker> tracker,
                        std::shared_ptr<platform::storage::IKeyValueStore> store,
                        std::shared_ptr<AdsSettings> settings);

    // info and callback may both be null: without info nothing is reported, without callback the
    // analytics event can still be sent.
    void LogAdsLoaded(const std::string& format, const sdk::AdInfo* info, AdElementType type,
                      IAdsInfoUpdateCallback* callback);
    void ReportFailedIntLoad(const std::string& adUnitId, std::int32_t eventId, const sdk::ErrorInfo* error);
    void ReportFailedRWLoad(const std::string& adUnitId, std::int32_t eventId, const sdk::ErrorInfo* error);
    void ReportFailedIntDisplay(const std::string& adUnitId, std::int32_t eventId, const sdk::ErrorInfo* error,
                                const sdk::AdInfo& info);
    void ReportFailedRWDisplay(const std::string& adUnitId, std::int32_t eventId, const sdk::ErrorInfo* error,
                               const sdk::AdInfo& info);
    // Changing the prefix would orphan the stored markers, and the first event would be sent again
    // for formats already reported.
    static std::string GetFullKey(const std::string& format) { return "AdECPM_" + format; }
    // A missing key reads as 0, which counts as not sent yet.
    bool GetIsFirstEventFlag(const std::string& format) const { return _store->GetInt(GetFullKey(format), 0) == 0; }
    void UnsetIsFirstEventFlag(const std::string& format) { _store->SetInt(GetFullKey(format), 1); }

private:
    std::shared_ptr<AdsAnalyticsTracker> _tracker;
    std::shared_ptr<platform::storage::IKeyValueStore> _store;
    std::shared_ptr<foundation::logging::ILogger> _logger;
};

}  // namespace tessaline::services::ads::mediation
