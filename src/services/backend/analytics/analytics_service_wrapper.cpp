/*
 * Masks the destination flags of each event by the AppsFlyer setting before handing it to the
 * router, and settles which user id crash reports carry.
 */
#include "services/backend/analytics/analytics_service_wrapper.hpp"

#include <algorithm>

#include "platform/crypto/uuid.hpp"

namespace tessaline::services::backend::analytics {

namespace analytics = app::ports::analytics;

void AnalyticsServiceWrapperImpl::SendEvent(const std::string& eventName, analytics::AnalyticsParams customParams) {
    SendEvent(eventName, std::move(customParams), analytics::DefaultAnalyticsTypes);
}

void AnalyticsServiceWrapperImpl::SendEvent(const std::string& eventName, analytics::AnalyticsParams customParams,
                                            int analyticsType) {
    const bool alwaysToAppsflyer = std::any_of(AlwaysToAppsflyer.begin(), AlwaysToAppsflyer.end(),
                                               [&](const char* name) { return eventName == name; });
    // Clears the Appsflyer bit alone, so other destinations still get the event. A listed name
    // such as "af_purchase" keeps the bit if the caller set it, but does not gain it.
    if (!_settings->GetConfigInstance().IsSendingToAppsFlyer() && !alwaysToAppsflyer)
        analyticsType &= ~analytics::Appsflyer;
    _router->SendEvent(eventName, customParams, analyticsType);
}

void AnalyticsServiceWrapperImpl::SetCrashlyticsUserID(const std::string& userID) {
    std::string id = userID;
    if (id.empty()) {
        id = _store->GetString(LocalUserIdKey, "");
        // A new id is made only when none was stored; storing it below keeps it the same on later
        // empty calls.
        if (id.empty()) id = platform::crypto::Uuid::V4().ToString();
    }
    _crashReports->SetUserId(id);
    _store->SetString(LocalUserIdKey, id);
}

}  // namespace tessaline::services::backend::analytics
