/*
 * Records each attribution call and, on start, replays callbacks described in the settings.
 * InitSdk stores the listener and SubscribeDeepLink the handlers; StartSdk then notifies whoever
 * is registered at that moment. Both therefore belong before StartSdk, since a later registration
 * is not told what was already played. The callbacks run synchronously inside StartSdk, listener
 * first and deep-link handlers after it.
 */
#include "platform/sdk/attribution/attribution_sdk.hpp"

#include <algorithm>

namespace tessaline::platform::sdk::attribution {

namespace {

// Pairs become two-element arrays rather than object members, so order and repeated keys survive:
// a=1, a=2 is written as [["a","1"],["a","2"]].
nlohmann::json ParametersRecord(const TextParameters& parameters) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& [key, value] : parameters) list.push_back(nlohmann::json::array({key, value}));
    return list;
}

// dump() would put quotes around a string, so strings are taken as they are; the number 5 becomes
// "5" and true becomes "true".
std::string ValueText(const nlohmann::json& value) {
    return value.is_string() ? value.get<std::string>() : value.dump();
}

}  // namespace

void AttributionSdk::InitSdk(const std::string& devKey, const std::string& appId, IConversionDataListener* listener) {
    // The listener is not owned and must stay alive through every StartSdk call; null turns its
    // callbacks off.
    listener_ = listener;
    Record("InitSdk", {{"dev_key_given", !devKey.empty()}, {"app_id", appId}});
}

void AttributionSdk::StartSdk() {
    // Set before the callbacks play, so one that asks IsStarted sees true.
    started_ = true;
    Record("StartSdk");
    PlayScriptedCallbacks();
}

void AttributionSdk::SendEvent(const std::string& name, const TextParameters* parameters) {
    nlohmann::json fields;
    fields["name"] = name;
    // No parameters is recorded as null, an empty list as [], which keeps the two cases apart.
    fields["parameters"] = parameters ? ParametersRecord(*parameters) : nlohmann::json();
    Record("SendEvent", std::move(fields));
}

void AttributionSdk::LogAdRevenue(const AdRevenueData& data, const TextParameters& additionalParameters) {
    nlohmann::json fields;
    fields["monetization_network"] = data.monetizationNetwork;
    fields["mediation_network"] = data.mediationNetwork;
    fields["currency"] = data.currency;
    fields["revenue"] = data.revenue;
    fields["parameters"] = ParametersRecord(additionalParameters);
    Record("LogAdRevenue", std::move(fields));
}

int AttributionSdk::SubscribeDeepLink(DeepLinkHandler handler) {
    // Ids start at 1 and are not reused after an unsubscribe, so an old id cannot remove a newer
    // handler.
    const int id = ++nextHandlerId_;
    deepLinkHandlers_.emplace_back(id, std::move(handler));
    Record("SubscribeDeepLink");
    return id;
}

void AttributionSdk::UnsubscribeDeepLink(int id) {
    std::erase_if(deepLinkHandlers_, [id](const auto& entry) { return entry.first == id; });
    Record("UnsubscribeDeepLink");
}

void AttributionSdk::PlayScriptedCallbacks() {
    const auto& settings = Settings();
    auto text = [&](const char* key) -> const nlohmann::json* {
        auto it = settings.find(key);
        // A missing key and a value that is not a string both give null, which skips that
        // callback.
        return it != settings.end() && it->is_string() ? &*it : nullptr;
    };
    if (listener_) {
        if (auto* v = text("conversion_data")) listener_->onConversionDataSuccess(v->get<std::string>());
        if (auto* v = text("conversion_error")) listener_->onConversionDataFail(v->get<std::string>());
        if (auto* v = text("app_open_attribution")) listener_->onAppOpenAttribution(v->get<std::string>());
        if (auto* v = text("app_open_attribution_error")) listener_->onAppOpenAttributionFailure(v->get<std::string>());
    }
    auto link = settings.find("deep_link");
    // Without a "deep_link" object no handler is called, not even with NotFound.
    if (link == settings.end() || !link->is_object()) return;
    DeepLinkEvent event;
    std::string status = "NotFound";
    if (auto it = link->find("status"); it != link->end() && it->is_string()) status = it->get<std::string>();
    // A missing status counts as NotFound, but an unrecognised text such as "found" becomes Error.
    event.status = status == "Found"      ? DeepLinkStatus::Found
                   : status == "NotFound" ? DeepLinkStatus::NotFound
                                          : DeepLinkStatus::Error;
    if (auto it = link->find("is_deferred"); it != link->end() && it->is_boolean()) event.isDeferred = it->get<bool>();
    if (auto params = link->find("params"); params != link->end() && params->is_object())
        for (auto& [k, v] : params->items()) event.params[k] = ValueText(v);
    Record("DeepLink", {{"status", status}, {"is_deferred", event.isDeferred}});
    // A handler may unsubscribe while the notice is delivered.
    auto handlers = deepLinkHandlers_;
    // Erasing from the vector being looped over would invalidate the loop, hence the copy. A
    // handler unsubscribed by an earlier one still receives this event.
    for (auto& [id, handler] : handlers) handler(event);
}

}  // namespace tessaline::platform::sdk::attribution
