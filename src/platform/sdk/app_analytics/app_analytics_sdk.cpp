#include "platform/sdk/app_analytics/app_analytics_sdk.hpp"

#include "engine/tasks/scheduler.hpp"

namespace tessaline::platform::sdk::app_analytics {

engine::tasks::Task<DependencyStatus> AppAnalyticsSdk::CheckAndFixDependenciesAsync() {
    const std::string status = Setting<std::string>("dependency_status", "Available");
    Record("CheckAndFixDependenciesAsync", {{"status", status}});
    co_await engine::tasks::NextFrame();
    co_return status == "Available" ? DependencyStatus::Available : DependencyStatus::UnavailableOther;
}

void AppAnalyticsSdk::LogEvent(const std::string& name, const nlohmann::ordered_json& parameters, int destinations) {
    nlohmann::json fields;
    fields["name"] = name;
    fields["parameters"] = nlohmann::json::parse(parameters.dump());
    fields["parameter_order"] = nlohmann::json::array();
    for (auto& [k, v] : parameters.items()) fields["parameter_order"].push_back(k);
    fields["destinations"] = destinations;
    Record("LogEvent", std::move(fields));
}

}  // namespace tessaline::platform::sdk::app_analytics
