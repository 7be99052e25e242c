#pragma once
// The game's analytics front: events to the chosen destinations and the crash-report user id.
//
// Least form until the analytics router exists: every event goes to the app-analytics stand-in with its
// destination flags and its parameters in order.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/di/deps.hpp"
#include "platform/crypto/uuid.hpp"
#include "platform/sdk/app_analytics/app_analytics_sdk.hpp"
#include "platform/storage/i_key_value_store.hpp"

namespace tessaline::services::backend {

// Destination flags.
enum AnalyticsType : int { Firebase = 1, ByteBrew = 4, Appsflyer = 2, InHouse = 8 };

class AnalyticsServiceWrapper {
public:
    static constexpr const char* LocalUserIdKey = "LocalUserID";
    using Dependencies = engine::di::Deps<platform::sdk::app_analytics::AppAnalyticsSdk, platform::storage::IKeyValueStore>;
    AnalyticsServiceWrapper(std::shared_ptr<platform::sdk::app_analytics::AppAnalyticsSdk> sdk,
                            std::shared_ptr<platform::storage::IKeyValueStore> store)
        : _sdk(std::move(sdk)), _store(std::move(store)) {}
    virtual ~AnalyticsServiceWrapper() = default;

    virtual void SendEvent(const std::string& eventName, const nlohmann::ordered_json& customParams,
                           int analyticsType) {
        _sdk->LogEvent(eventName, customParams, analyticsType);
    }
    // Empty id: the id stored under "LocalUserID", or a new one (then stored).
    virtual void SetCrashlyticsUserID(const std::string& userID) {
        std::string id = userID;
        if (id.empty()) {
            id = _store->GetString(LocalUserIdKey, "");
            if (id.empty()) id = platform::crypto::Uuid::V4().ToString();
        }
        _sdk->SetUserId(id);
        _store->SetString(LocalUserIdKey, id);
    }

private:
    std::shared_ptr<platform::sdk::app_analytics::AppAnalyticsSdk> _sdk;
    std::shared_ptr<platform::storage::IKeyValueStore> _store;
};

}  // namespace tessaline::services::backend
