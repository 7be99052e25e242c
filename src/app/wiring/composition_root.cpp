#include "app/wiring/composition_root.hpp"

#include "app/wiring/signal_bus_installer.hpp"
#include "foundation/app_events/application_event_system_installer.hpp"
#include "foundation/utils/session_tracker/session_tracker_installer.hpp"

namespace tessaline::app::wiring {

ProjectContext::ProjectContext(PlatformInstances instances) : _container(std::make_unique<engine::di::Container>()) {
    auto& c = *_container;
    auto game = std::move(instances.gameInstallers);
    PlatformInstaller platform(std::move(instances));
    c.Install(platform);
    c.Install<foundation::app_events::ApplicationEventSystemInstaller>();
    c.Install<foundation::utils::session_tracker::SessionTrackerInstaller>();
    for (const auto& installer : game)
        if (installer) c.Install(*installer);
    c.Install<ProjectInstaller>();
    c.Install<SignalBusInstaller>();
    c.Install<ServicesInstaller>();
}

ProjectContext::~ProjectContext() { Dispose(); }

void ProjectContext::Start() { _container->Start(); }

void ProjectContext::Dispose() {
    if (_container && _container->IsStarted() && !_container->IsDisposed()) _container->Dispose();
}

}  // namespace tessaline::app::wiring
