/*
 * Forwards the attribution port's calls to one shared SDK object: Init sets it up and starts it,
 * and the device id is read from it on demand, with no copy kept here.
 */
#pragma once
#include <memory>
#include <string>

#include "app/ports/analytics/i_appsflyer_service.hpp"
#include "engine/di/deps.hpp"
#include "platform/sdk/attribution/attribution_sdk.hpp"

namespace tessaline::services::backend {

// Least form: starts the attribution stand-in; no conversion listener yet.
class LeastAppsflyerService : public app::ports::analytics::IAppsflyerService {
public:
    using Dependencies = engine::di::Deps<platform::sdk::attribution::AttributionSdk>;
    explicit LeastAppsflyerService(std::shared_ptr<platform::sdk::attribution::AttributionSdk> sdk)
        : _sdk(std::move(sdk)) {}
    void Init() override {
        // Setup comes before the start. The null last argument is the place of the listener that
        // this form does not have.
        _sdk->InitSdk("", "", nullptr);
        _sdk->StartSdk();
    }
    std::string GetAppsFlyerId() const override { return _sdk->GetAppsFlyerId(); }

private:
    std::shared_ptr<platform::sdk::attribution::AttributionSdk> _sdk;
};

}  // namespace tessaline::services::backend
