/*
 * Keeps a list of routed events that a test can query by name once the code under test has run.
 * The constructor turns on a core setting and adds a handler to the event-info invoker; each call
 * of that handler turns the info into an Event and appends it to a list shared with the recorder.
 * The query methods read that same list, so the recorder has to exist before the events of
 * interest are sent. The destructor takes the handler off again.
 */
#pragma once
// Records every event the analytics router routes in a running composition, through the router's debug hook
// (switched on here): name, destination flags and the parameters as routed.
#include <memory>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/ports/analytics/i_analytics_service.hpp"
#include "engine/di/container.hpp"
#include "services/backend/analytics/analytics_service.hpp"

namespace tessaline::testing {

class AnalyticsRecorder {
public:
    struct Event {
        std::string name;
        int flags = 0;
        app::ports::analytics::AnalyticsParams params;
        // The parameters as JSON: texts as strings, integers as numbers, booleans as booleans, none as null.
        nlohmann::ordered_json parameters = nlohmann::ordered_json::object();
        // A missing key gives "<absent>", which keeps it apart from a key whose value is an empty
        // text.
        std::string Text(const std::string& key) const {
            const auto* v = params.Find(key);
            return v ? app::ports::analytics::ValueText(*v) : std::string("<absent>");
        }
    };

    static nlohmann::ordered_json ToJson(const app::ports::analytics::AnalyticsValue& value) {
        if (std::holds_alternative<std::monostate>(value)) return nullptr;
        if (const auto* text = std::get_if<std::string>(&value)) return *text;
        if (const auto* flag = std::get_if<bool>(&value)) return *flag;
        if (const auto* i = std::get_if<std::int32_t>(&value)) return *i;
        if (const auto* l = std::get_if<std::int64_t>(&value)) return *l;
        // std::get_if matches the exact alternative, so a bool is not taken for an integer above;
        // an alternative not tested there ends up as a JSON string.
        return app::ports::analytics::ValueText(value);
    }

    explicit AnalyticsRecorder(engine::di::Container& c)
        : _invoker(c.Resolve<app::ports::analytics::IAnalyticsEventInfoInvoker>()),
          _events(std::make_shared<EventList>()) {
        c.Resolve<services::backend::analytics::AnalyticsCoreSettings>()->invokedEventInfo = true;
        // The handler gets its own share of the list and does not capture this, so appending does
        // not depend on the recorder object.
        auto events = _events;
        _id = _invoker->AddEventInvoked([events](const app::ports::analytics::AnalyticEventInfo& info) {
            // Parameters may be null; the event then has an empty set and an empty JSON object.
            Event e{info.Name, info.AnalyticsType,
                    info.Parameters ? *info.Parameters : app::ports::analytics::AnalyticsParams{}};
            for (const auto& [key, value] : e.params) e.parameters[key] = ToJson(value);
            events->push_back(std::move(e));
        });
    }
    ~AnalyticsRecorder() { _invoker->RemoveEventInvoked(_id); }
    // A copy would carry the same handler id and remove it a second time.
    AnalyticsRecorder(const AnalyticsRecorder&) = delete;
    AnalyticsRecorder& operator=(const AnalyticsRecorder&) = delete;

    // This is the live list: a later event may reallocate it and invalidate references to its
    // elements, while Last and All return copies.
    const std::vector<Event>& Events() const { return *_events; }
    int Count(const std::string& name) const {
        int n = 0;
        for (const auto& e : *_events) n += e.name == name;
        return n;
    }
    // The last event of that name, or none.
    std::optional<Event> Last(const std::string& name) const {
        for (auto it = _events->rbegin(); it != _events->rend(); ++it)
            if (it->name == name) return *it;
        return std::nullopt;
    }
    std::vector<Event> All(const std::string& name) const {
        std::vector<Event> out;
        for (const auto& e : *_events)
            if (e.name == name) out.push_back(e);
        return out;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : *_events) names.push_back(e.name);
        return names;
    }
    void Clear() { _events->clear(); }

private:
    using EventList = std::vector<Event>;
    std::shared_ptr<app::ports::analytics::IAnalyticsEventInfoInvoker> _invoker;
    std::shared_ptr<EventList> _events;
    int _id = 0;
};

}  // namespace tessaline::testing
