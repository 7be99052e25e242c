/*
 * Turns analytics calls into JSON records and answers the dependency check from a setting. The
 * check is recorded at once and completes after the next frame, whereas events are recorded before
 * LogEvent returns.
 */
#include "platform/sdk/app_analytics/app_analytics_sdk.hpp"

#include "engine/tasks/scheduler.hpp"

namespace tessaline::platform::sdk::app_analytics {

engine::tasks::Task<DependencyStatus> AppAnalyticsSdk::CheckAndFixDependenciesAsync() {
    const std::string status = Setting<std::string>("dependency_status", "Available");
    Record("CheckAndFixDependenciesAsync", {{"status", status}});
    co_await engine::tasks::NextFrame();
    // Any text but the exact "Available" gives UnavailableOther, so "Missing" does not yield
    // UnavailableMissing.
    co_return status == "Available" ? DependencyStatus::Available : DependencyStatus::UnavailableOther;
}

void AppAnalyticsSdk::LogEvent(const std::string& name, const std::vector<Parameter>& parameters, int destinations) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& p : parameters) {
        nlohmann::json entry;
        entry["name"] = p.name;
        // The stored type is written beside the value, so integer 1 and double 1.0 stay
        // distinguishable in the record. After the two tests only double is left, so std::get
        // cannot throw.
        if (const auto* text = std::get_if<std::string>(&p.value)) {
            entry["type"] = "text";
            entry["value"] = *text;
        } else if (const auto* integer = std::get_if<std::int64_t>(&p.value)) {
            entry["type"] = "int";
            entry["value"] = *integer;
        } else {
            entry["type"] = "double";
            entry["value"] = std::get<double>(p.value);
        }
        list.push_back(std::move(entry));
    }
    nlohmann::json fields;
    fields["name"] = name;
    fields["parameters"] = std::move(list);
    fields["destinations"] = destinations;
    Record("LogEvent", std::move(fields));
}

}  // namespace tessaline::platform::sdk::app_analytics
