/*
 * Events pass straight through to the SDK object, and on one flag bit to the in-house sender as
 * well; nothing is queued or kept here. The user id takes its own path: the caller's id, else the
 * stored one, else a fresh UUID goes to the SDK and is then written to the key-value store, where
 * a later call can find it. The three collaborators are used without a null check, so each must be
 * supplied.
 */
#pragma once
// Least form of the analytics front until the analytics router exists: every event goes to the app-analytics
// stand-in with its destination flags and its parameters in order, and those flagged InHouse also to the in-house
// pipeline.
#include <memory>
#include <string>

#include "app/ports/analytics/analytics_service_wrapper.hpp"
#include "app/ports/analytics/i_in_house_analytics.hpp"
#include "engine/di/deps.hpp"
#include "platform/crypto/uuid.hpp"
#include "platform/sdk/app_analytics/app_analytics_sdk.hpp"
#include "platform/storage/i_key_value_store.hpp"

namespace tessaline::services::backend {

class LeastAnalyticsServiceWrapper : public app::ports::analytics::AnalyticsServiceWrapper {
public:
    using Dependencies = engine::di::Deps<platform::sdk::app_analytics::AppAnalyticsSdk,
                                          platform::storage::IKeyValueStore, app::ports::analytics::IInHouseAnalytics>;
    LeastAnalyticsServiceWrapper(std::shared_ptr<platform::sdk::app_analytics::AppAnalyticsSdk> sdk,
                                 std::shared_ptr<platform::storage::IKeyValueStore> store,
                                 std::shared_ptr<app::ports::analytics::IInHouseAnalytics> inHouse)
        : _sdk(std::move(sdk)), _store(std::move(store)), _inHouse(std::move(inHouse)) {}

    void SendEvent(const std::string& eventName, const nlohmann::ordered_json& customParams,
                   int analyticsType) override {
        _sdk->LogEvent(eventName, customParams, analyticsType);
        // A bit test rather than a comparison: a combined mask such as Firebase | InHouse still
        // matches, and a mask without the InHouse bit ends with the SDK call.
        if ((analyticsType & app::ports::analytics::InHouse) != 0) _inHouse->SendEvent(eventName, customParams);
    }
    void SetCrashlyticsUserID(const std::string& userID) override {
        std::string id = userID;
        if (id.empty()) {
            id = _store->GetString(LocalUserIdKey, "");
            if (id.empty()) id = platform::crypto::Uuid::V4().ToString();
        }
        _sdk->SetUserId(id);
        // Written on every call, so an id given by the caller replaces the stored one, and a
        // generated UUID stays the same for later calls with an empty argument.
        _store->SetString(LocalUserIdKey, id);
    }

private:
    std::shared_ptr<platform::sdk::app_analytics::AppAnalyticsSdk> _sdk;
    std::shared_ptr<platform::storage::IKeyValueStore> _store;
    std::shared_ptr<app::ports::analytics::IInHouseAnalytics> _inHouse;
};

}  // namespace tessaline::services::backend
