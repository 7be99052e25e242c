#pragma once
#include <memory>
#include <string>

#include "engine/di/deps.hpp"
#include "platform/sdk/attribution/attribution_sdk.hpp"

namespace tessaline::services::backend {

class IAppsflyerService {
public:
    virtual ~IAppsflyerService() = default;
    // Creates the conversion listener and starts the attribution SDK.
    virtual void Init() = 0;
    // The attribution SDK's device id.
    virtual std::string GetAppsFlyerId() const = 0;
};

// Least form: starts the attribution stand-in; no conversion listener yet.
class LeastAppsflyerService : public IAppsflyerService {
public:
    using Dependencies = engine::di::Deps<platform::sdk::attribution::AttributionSdk>;
    explicit LeastAppsflyerService(std::shared_ptr<platform::sdk::attribution::AttributionSdk> sdk)
        : _sdk(std::move(sdk)) {}
    void Init() override { _sdk->Start(); }
    std::string GetAppsFlyerId() const override { return _sdk->GetAppsFlyerId(); }

private:
    std::shared_ptr<platform::sdk::attribution::AttributionSdk> _sdk;
};

}  // namespace tessaline::services::backend
