/*
 * Binds the app layer from the choices held in AppInstances, then runs the four installers that
 * ProjectContext also ends with. The screen flow, cache path and restart handler each have a
 * fallback for a missing value. Objects that need other services are built in FromMethod lambdas,
 * which resolve them when the object is made.
 */
#include "app/wiring/app_installer.hpp"

#include "app/config/config_providers.hpp"
#include "app/config/remote_segmentation_service.hpp"
#include "app/content/ui_screens.hpp"
#include "app/device/device_components.hpp"
#include "app/signals/signal_bus_installer.hpp"
#include "app/states/recording_screen_flow.hpp"
#include "app/states/ui_service_screen_flow.hpp"
#include "app/wiring/installers.hpp"
#include "engine/di/container.hpp"
#include "foundation/ui_core/i_ui_service.hpp"

namespace tessaline::app::wiring {

namespace di = engine::di;

void AppInstaller::InstallBindings(di::Container& c) {
    // The screen table, filled by the installers of the screens' layers and modules.
    c.Bind<content::UIScreens>().FromInstance(c.RegistryPtr<content::UIScreens>());
    device::RegisterDeviceComponents(c.Registry<engine::scene::ComponentRegistry>(),
                                     c.Registry<foundation::utils::di::ComponentInjectors>(), c.CurrentInstaller());
    // An explicit flow wins even when withScreenService is set.
    if (_instances.screens) {
        c.Bind<states::IScreenFlow>().FromInstance(_instances.screens);
    } else if (_instances.withScreenService) {
        c.Bind<states::IScreenFlow>()
            .FromMethod([](di::InjectContext& ctx) -> std::shared_ptr<states::IScreenFlow> {
                // IUiService is resolved only on this path, so the other two need no binding for
                // it. Table() is read here rather than at installation, which leaves later
                // installers time to fill it.
                return std::make_shared<states::UiServiceScreenFlow>(
                    ctx.container.Resolve<foundation::ui_core::IUiService>(),
                    ctx.container.Resolve<content::UIScreens>()->Table());
            })
            .AsSingle();
    } else {
        c.Bind<states::IScreenFlow>().FromInstance(std::make_shared<states::RecordingScreenFlow>());
    }
    // Without a dataDir the path stays empty, which stands for no cache.
    const std::filesystem::path cacheFile =
        _instances.dataDir ? *_instances.dataDir / config::kRemoteConfigCacheFileName : std::filesystem::path();
    c.Bind<config::RemoteSegmentationService, config::IRemoteSettingsService>()
        .FromMethod(
            [cacheFile](di::InjectContext&) { return std::make_shared<config::RemoteSegmentationService>(cacheFile); })
        .AsSingle();

    c.Bind<bootstrap::IAppRestart>().FromInstance(_instances.restart ? _instances.restart
                                                                     : std::make_shared<bootstrap::AppRestart>());
    c.Install<ProjectInstaller>();
    c.Install<signals::SignalBusInstaller>();
    c.Install<ConfigInstaller>(_instances.contentRoot);
    c.Install<PreloaderInstaller>();
}

}  // namespace tessaline::app::wiring
