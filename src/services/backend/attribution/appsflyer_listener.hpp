#pragma once
// The scene component that receives the attribution SDK's conversion-data callbacks: it logs each through the
// module logger (tag "[AppsflyerListener]") and raises the matching event of the conversion listener. Made once
// by the attribution service on a root object of its own, which lives as long as the application. Main loop only.
#include <memory>
#include <string>

#include "engine/scene/component.hpp"
#include "foundation/logging/i_logger.hpp"
#include "platform/sdk/attribution/attribution_sdk.hpp"
#include "services/backend/attribution/appsflyer_conversion_listener.hpp"

namespace tessaline::services::backend::attribution {

class AppsflyerListener : public engine::scene::Component, public platform::sdk::attribution::IConversionDataListener {
public:
    static constexpr const char* ObjectName = "AppsflyerListener";
    static constexpr const char* LogTag = "[AppsflyerListener]";

    AppsflyerListener() = default;
    void Setup(std::shared_ptr<AppsFlyerConversionListener> conversionListener,
               std::shared_ptr<foundation::logging::ILogger> logger);

    void onConversionDataSuccess(const std::string& conversionData) override;
    void onConversionDataFail(const std::string& error) override;
    void onAppOpenAttribution(const std::string& attributionData) override;
    void onAppOpenAttributionFailure(const std::string& error) override;

private:
    std::shared_ptr<AppsFlyerConversionListener> _conversionListener;
    std::shared_ptr<foundation::logging::ILogger> _logger;
};

}  // namespace tessaline::services::backend::attribution
