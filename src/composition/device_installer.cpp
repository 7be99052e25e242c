/*
 * Binds the device services, each as one shared object under its contracts.
 */
#include "composition/device_installer.hpp"

#include "app/bootstrap/startup_ports.hpp"
#include "app/device/audio_service.hpp"
#include "app/device/localization_service.hpp"
#include "app/device/system_language.hpp"
#include "engine/di/container.hpp"

namespace tessaline::composition {

namespace di = engine::di;

void DeviceInstaller::InstallBindings(di::Container& c) {
    c.Bind<app::device::SystemLanguage>().ToSelf().AsSingle();
    // A request for the interface or for the class gives the same AudioService, and the
    // IInitializable contract puts it among the objects the container initialises at start.
    c.Bind<app::device::IAudioService, app::device::AudioService, di::IInitializable>()
        .To<app::device::AudioService>()
        .AsSingle();
    c.Bind<app::device::ILocalizationService, app::bootstrap::ILanguageStartup>()
        .To<app::device::LocalizationService>()
        .AsSingle();
}

}  // namespace tessaline::composition
