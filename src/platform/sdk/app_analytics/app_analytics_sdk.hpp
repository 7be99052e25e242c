#pragma once
// Stand-in of the app analytics and crash reporting SDK: the dependency check ("dependency_status": "Available"
// unless set otherwise), log level, crash-report collection, crash user id and analytics events.
#include <map>
#include <string>

#include "engine/tasks/task.hpp"
#include "platform/sdk/common/sdk_stand_in.hpp"

namespace tessaline::platform::sdk::app_analytics {

enum class DependencyStatus { Available, UnavailableDisabled, UnavailableMissing, UnavailableOther };

class AppAnalyticsSdk : public SdkStandIn {
public:
    explicit AppAnalyticsSdk(const SdkPaths& paths) : SdkStandIn("app_analytics", paths) {}
    // Completes on a later frame.
    virtual engine::tasks::Task<DependencyStatus> CheckAndFixDependenciesAsync();
    virtual void SetLogLevelErrorsOnly() { Record("SetLogLevel", {{"level", "error"}}); }
    virtual void SetCrashlyticsCollectionEnabled(bool enabled) {
        Record("SetCrashlyticsCollectionEnabled", {{"enabled", enabled}});
    }
    virtual void SetUserId(const std::string& id) { Record("SetUserId", {{"id", id}}); }
    // Parameters keep their order.
    virtual void LogEvent(const std::string& name, const nlohmann::ordered_json& parameters, int destinations);
};

}  // namespace tessaline::platform::sdk::app_analytics
