/*
 * Gives the injected processor a listener that is ready to use. Init decides where that listener
 * lives, sets it up and passes it on, and Listener() later finds the same object through whichever
 * of the two holders Init filled.
 */
#include "services/backend/attribution/appsflyer_service.hpp"

namespace tessaline::services::backend::attribution {

AppsflyerService::AppsflyerService(std::shared_ptr<IAppsflyerProcessor> processor,
                                   std::shared_ptr<AppsFlyerConversionListener> conversionListener,
                                   std::shared_ptr<AppsflyerModuleSettings> settings,
                                   std::shared_ptr<AppsflyerLogger> logger,
                                   std::shared_ptr<platform::sdk::attribution::AttributionSdk> sdk,
                                   std::shared_ptr<engine::scene::Scene> scene)
    : _processor(std::move(processor)),
      _conversionListener(std::move(conversionListener)),
      _settings(std::move(settings)),
      _logger(std::move(logger)),
      _sdk(std::move(sdk)),
      _scene(std::move(scene)) {}

void AppsflyerService::Init() {
    if (_started) return;
    _started = true;
    AppsflyerListener* listener = nullptr;
    // The scene is held weakly, so this also fails when it has been destroyed; the local pointer
    // keeps it alive while the component is added.
    if (auto scene = _scene.lock()) {
        auto& object = scene->CreateObject(AppsflyerListener::ObjectName);
        listener = &object.AddComponent<AppsflyerListener>();
        _listener = listener;
    } else {
        _ownListener = std::make_unique<AppsflyerListener>();
        listener = _ownListener.get();
    }
    // Setup comes before Initialize, so the processor receives a listener that already has its
    // conversion listener and logger.
    listener->Setup(_conversionListener, _logger);
    _processor->Initialize(*listener);
}

AppsflyerListener* AppsflyerService::Listener() const { return _ownListener ? _ownListener.get() : _listener.Get(); }

}  // namespace tessaline::services::backend::attribution
