#pragma once
// The attribution service: at the start-up step it makes the root object "AppsflyerListener" with the listener
// component (or, in a composition without a scene, a listener of its own) and lets the bound processor start
// the SDK with it. Started once; a second Init does nothing. Main loop only.
#include <memory>
#include <string>

#include "app/ports/analytics/i_appsflyer_service.hpp"
#include "engine/di/deps.hpp"
#include "engine/scene/object_ptr.hpp"
#include "engine/scene/scene.hpp"
#include "platform/sdk/attribution/attribution_sdk.hpp"
#include "services/backend/attribution/appsflyer_conversion_listener.hpp"
#include "services/backend/attribution/appsflyer_listener.hpp"
#include "services/backend/attribution/appsflyer_module_settings.hpp"
#include "services/backend/attribution/appsflyer_processors.hpp"

namespace tessaline::services::backend::attribution {

class AppsflyerService : public app::ports::analytics::IAppsflyerService {
public:
    // The scene exists only with a UI root.
    using Dependencies =
        engine::di::Deps<IAppsflyerProcessor, AppsFlyerConversionListener, AppsflyerModuleSettings, AppsflyerLogger,
                         platform::sdk::attribution::AttributionSdk, engine::di::Optional<engine::scene::Scene>>;
    AppsflyerService(std::shared_ptr<IAppsflyerProcessor> processor,
                     std::shared_ptr<AppsFlyerConversionListener> conversionListener,
                     std::shared_ptr<AppsflyerModuleSettings> settings, std::shared_ptr<AppsflyerLogger> logger,
                     std::shared_ptr<platform::sdk::attribution::AttributionSdk> sdk,
                     std::shared_ptr<engine::scene::Scene> scene);

    void Init() override;
    std::string GetAppsFlyerId() const override { return _sdk->GetAppsFlyerId(); }

    // The listener component made by Init; nullptr before it (or once its object is gone).
    AppsflyerListener* Listener() const;

private:
    std::shared_ptr<IAppsflyerProcessor> _processor;
    std::shared_ptr<AppsFlyerConversionListener> _conversionListener;
    std::shared_ptr<AppsflyerModuleSettings> _settings;
    std::shared_ptr<AppsflyerLogger> _logger;
    std::shared_ptr<platform::sdk::attribution::AttributionSdk> _sdk;
    // Not kept alive by the service: the presentation owns it.
    std::weak_ptr<engine::scene::Scene> _scene;
    engine::scene::ObjectPtr<AppsflyerListener> _listener;
    std::unique_ptr<AppsflyerListener> _ownListener;
    bool _started = false;
};

}  // namespace tessaline::services::backend::attribution
