/*
 * Stands between callers that report events and the analytics router. Both SendEvent overloads end
 * in the router: the short one fills in the default destinations and calls the long one, which may
 * take AppsFlyer out of them. SetCrashlyticsUserID is separate from that path and uses just the
 * crash-report SDK and the key-value store.
 */
#pragma once
#include <array>
#include <memory>
#include <string>

#include "app/config/config_providers.hpp"
#include "app/ports/analytics/analytics_service_wrapper.hpp"
#include "app/ports/analytics/i_analytics_service.hpp"
#include "engine/di/deps.hpp"
#include "platform/sdk/app_analytics/app_analytics_sdk.hpp"
#include "platform/storage/i_key_value_store.hpp"

namespace tessaline::services::backend::analytics {

class AnalyticsServiceWrapperImpl : public app::ports::analytics::AnalyticsServiceWrapper {
public:
    // The events that reach AppsFlyer whatever is_sending_to_appsflyer says.
    static constexpr std::array<const char*, 6> AlwaysToAppsflyer = {"ad_revenue_paid",    "inter_needed",
                                                                     "rewarded_needed",    "inter_instead_rewarded",
                                                                     "inter_win_rewarded", "af_purchase"};

    using Dependencies =
        engine::di::Deps<app::ports::analytics::IAnalyticsService, app::config::AnalyticsSettingsConfigProvider,
                         platform::sdk::app_analytics::AppAnalyticsSdk, platform::storage::IKeyValueStore>;
    AnalyticsServiceWrapperImpl(std::shared_ptr<app::ports::analytics::IAnalyticsService> router,
                                std::shared_ptr<app::config::AnalyticsSettingsConfigProvider> settings,
                                std::shared_ptr<platform::sdk::app_analytics::AppAnalyticsSdk> crashReports,
                                std::shared_ptr<platform::storage::IKeyValueStore> store)
        : _router(std::move(router)),
          _settings(std::move(settings)),
          _crashReports(std::move(crashReports)),
          _store(std::move(store)) {}

    void SendEvent(const std::string& eventName, app::ports::analytics::AnalyticsParams customParams) override;
    // Takes the dictionary by value because the router works on a reference shared by its
    // destinations; the caller's own dictionary stays as it was.
    void SendEvent(const std::string& eventName, app::ports::analytics::AnalyticsParams customParams,
                   int analyticsType) override;
    void SetCrashlyticsUserID(const std::string& userID) override;

private:
    std::shared_ptr<app::ports::analytics::IAnalyticsService> _router;
    // Asked again on each event, so a config instance replaced while running counts from the next
    // event on.
    std::shared_ptr<app::config::AnalyticsSettingsConfigProvider> _settings;
    std::shared_ptr<platform::sdk::app_analytics::AppAnalyticsSdk> _crashReports;
    // Holds the last id given or generated, the fallback when SetCrashlyticsUserID gets an empty
    // one.
    std::shared_ptr<platform::storage::IKeyValueStore> _store;
};

}  // namespace tessaline::services::backend::analytics
