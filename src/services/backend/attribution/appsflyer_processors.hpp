#pragma once
// How the attribution service starts the SDK: the common processor initialises and starts it with the running
// platform's key and id and the listener component as the receiver of conversion data; the deep-link processor
// also subscribes to the SDK's deep-link notice and keeps the last deep link found. The key is never logged.
// Main loop only.
#include <map>
#include <memory>
#include <string>

#include "engine/di/deps.hpp"
#include "engine/di/disposable.hpp"
#include "engine/signals/event.hpp"
#include "platform/sdk/attribution/attribution_sdk.hpp"
#include "services/backend/attribution/appsflyer_listener.hpp"
#include "services/backend/attribution/appsflyer_module_settings.hpp"

namespace tessaline::services::backend::attribution {

enum class DeeplinkType : int { Deferred = 0, Direct = 1 };

struct DeeplinkInfo {
    // The last deep link's parameters; empty until one is found.
    std::map<std::string, std::string> DeepLinkParams;
};

class IDeeplinkListener {
public:
    virtual ~IDeeplinkListener() = default;
    virtual engine::signals::Event<DeeplinkType>& DeeplinkUpdated() = 0;
    virtual const DeeplinkInfo& GetActual() const = 0;
};

class IAppsflyerProcessor {
public:
    virtual ~IAppsflyerProcessor() = default;
    virtual void Initialize(AppsflyerListener& listener) = 0;
};

class AppsflyerCommonProcessor : public IAppsflyerProcessor {
public:
    static constexpr const char* LogTag = "[AppsflyerCommonProcessor]";
    using Dependencies =
        engine::di::Deps<platform::sdk::attribution::AttributionSdk, AppsflyerModuleSettings, AppsflyerLogger>;
    AppsflyerCommonProcessor(std::shared_ptr<platform::sdk::attribution::AttributionSdk> sdk,
                             std::shared_ptr<AppsflyerModuleSettings> settings, std::shared_ptr<AppsflyerLogger> logger)
        : _sdk(std::move(sdk)), _settings(std::move(settings)), _logger(std::move(logger)) {}

    void Initialize(AppsflyerListener& listener) override;

private:
    std::shared_ptr<platform::sdk::attribution::AttributionSdk> _sdk;
    std::shared_ptr<AppsflyerModuleSettings> _settings;
    std::shared_ptr<AppsflyerLogger> _logger;
};

class AppsflyerDeeplinkProcessor : public IAppsflyerProcessor,
                                   public IDeeplinkListener,
                                   public engine::di::IDisposable {
public:
    static constexpr const char* LogTag = "[AppsflyerDeeplinkProcessor]";
    using Dependencies =
        engine::di::Deps<platform::sdk::attribution::AttributionSdk, AppsflyerModuleSettings, AppsflyerLogger>;
    AppsflyerDeeplinkProcessor(std::shared_ptr<platform::sdk::attribution::AttributionSdk> sdk,
                               std::shared_ptr<AppsflyerModuleSettings> settings,
                               std::shared_ptr<AppsflyerLogger> logger)
        : _sdk(std::move(sdk)), _settings(std::move(settings)), _logger(std::move(logger)) {}
    ~AppsflyerDeeplinkProcessor() override { Dispose(); }

    void Initialize(AppsflyerListener& listener) override;
    // Unsubscribes from the deep-link notice.
    void Dispose() override;

    engine::signals::Event<DeeplinkType>& DeeplinkUpdated() override { return _deeplinkUpdated; }
    const DeeplinkInfo& GetActual() const override { return _actual; }

    void OnDeepLink(const platform::sdk::attribution::DeepLinkEvent& notice);

private:
    std::shared_ptr<platform::sdk::attribution::AttributionSdk> _sdk;
    std::shared_ptr<AppsflyerModuleSettings> _settings;
    std::shared_ptr<AppsflyerLogger> _logger;
    engine::signals::Event<DeeplinkType> _deeplinkUpdated;
    DeeplinkInfo _actual;
    int _subscription = 0;
};

}  // namespace tessaline::services::backend::attribution
