#pragma once
// Stand-in of the app analytics and crash reporting SDK: the dependency check ("dependency_status": "Available"
// unless set otherwise), log level, crash-report collection, crash user id and analytics events with typed
// parameters (text, 64-bit integer or double), recorded in their order with the destination flags the event was
// routed with.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "engine/tasks/task.hpp"
#include "platform/sdk/common/sdk_stand_in.hpp"

namespace tessaline::platform::sdk::app_analytics {

enum class DependencyStatus { Available, UnavailableDisabled, UnavailableMissing, UnavailableOther };

struct Parameter {
    std::string name;
    std::variant<std::string, std::int64_t, double> value;
    bool operator==(const Parameter&) const = default;
};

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
    // Recorded as {"call":"LogEvent","name","parameters":[{"name","type":"text|int|double","value"}...],
    // "destinations"}.
    virtual void LogEvent(const std::string& name, const std::vector<Parameter>& parameters, int destinations);
};

}  // namespace tessaline::platform::sdk::app_analytics
