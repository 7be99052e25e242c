#pragma once
// Stand-in of the attribution SDK: initialisation with key, app id and the conversion listener, start, the device
// id ("device_id" setting, else a fixed stand-in id), events with text parameters, the ad-revenue log, and the
// conversion, app-open-attribution and deep-link callbacks, played at start from the settings:
//   "conversion_data" / "conversion_error" / "app_open_attribution" / "app_open_attribution_error": a text each,
//   "deep_link": {"status": "Found"|"NotFound"|"Error", "is_deferred": bool, "params": {text: value}}.
// The key is never recorded, only whether one was given. Main thread only.
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/sdk/common/sdk_stand_in.hpp"

namespace tessaline::platform::sdk::attribution {

class IConversionDataListener {
public:
    virtual ~IConversionDataListener() = default;
    virtual void onConversionDataSuccess(const std::string& conversionData) = 0;
    virtual void onConversionDataFail(const std::string& error) = 0;
    virtual void onAppOpenAttribution(const std::string& attributionData) = 0;
    virtual void onAppOpenAttributionFailure(const std::string& error) = 0;
};

enum class DeepLinkStatus { Found, NotFound, Error };

struct DeepLinkEvent {
    DeepLinkStatus status = DeepLinkStatus::NotFound;
    bool isDeferred = false;
    // Absent in an event that carries no deep-link arguments.
    bool hasDeepLink = true;
    std::map<std::string, std::string> params;
};

struct AdRevenueData {
    std::string monetizationNetwork;
    std::string mediationNetwork = "ApplovinMax";
    std::string currency = "USD";
    double revenue = 0.0;
};

using TextParameters = std::vector<std::pair<std::string, std::string>>;

class AttributionSdk : public SdkStandIn {
public:
    using DeepLinkHandler = std::function<void(const DeepLinkEvent&)>;

    explicit AttributionSdk(const SdkPaths& paths) : SdkStandIn("attribution", paths) {}
    virtual void InitSdk(const std::string& devKey, const std::string& appId, IConversionDataListener* listener);
    // Starts and then plays the scripted callbacks.
    virtual void StartSdk();
    virtual bool IsStarted() const { return started_; }
    virtual std::string GetAppsFlyerId() const { return Setting<std::string>("device_id", "0000000000000-0000000"); }
    // Without parameters: parameters == nullptr.
    virtual void SendEvent(const std::string& name, const TextParameters* parameters);
    virtual void LogAdRevenue(const AdRevenueData& data, const TextParameters& additionalParameters);
    int SubscribeDeepLink(DeepLinkHandler handler);
    void UnsubscribeDeepLink(int id);
    bool HasDeepLinkSubscribers() const { return !deepLinkHandlers_.empty(); }

private:
    void PlayScriptedCallbacks();

    bool started_ = false;
    IConversionDataListener* listener_ = nullptr;
    int nextHandlerId_ = 0;
    std::vector<std::pair<int, DeepLinkHandler>> deepLinkHandlers_;
};

}  // namespace tessaline::platform::sdk::attribution
