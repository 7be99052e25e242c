/*
 * Builds the application's container and guards its shutdown. The constructor installs the
 * platform first, then the foundation modules, the game's installers and the app layer; nothing is
 * started until Start is called. Dispose, called by hand or by the destructor, ends the
 * container's life.
 */
#include "app/wiring/composition_root.hpp"

#include "app/signals/signal_bus_installer.hpp"
#include "foundation/app_events/application_event_system_installer.hpp"
#include "foundation/logging/logger_installer.hpp"
#include "foundation/state_machines/async/async_state_machine_installer.hpp"
#include "foundation/state_machines/runtime/runtime_state_machine_installer.hpp"
#include "foundation/storage/native_storage_installer.hpp"
#include "foundation/utils/session_tracker/session_tracker_installer.hpp"

namespace tessaline::app::wiring {

ProjectContext::ProjectContext(PlatformInstances instances)
    : _container(std::make_unique<engine::di::Container>()) {
    auto& c = *_container;
    // The game installers and the content root are taken out here because instances is moved into
    // PlatformInstaller below. An explicit contentRoot wins over the root of content, and with
    // neither the path is empty.
    auto game = std::move(instances.gameInstallers);
    const std::filesystem::path contentRoot = !instances.contentRoot.empty() ? instances.contentRoot
                                              : instances.content     ? instances.content->Root()
                                                                      : std::filesystem::path();
    PlatformInstaller platform(std::move(instances));
    c.Install(platform);
    // Foundation modules.
    c.Install<foundation::logging::ScriptableLoggerInstaller>();
    c.Install<foundation::storage::NativeStorageInstaller>();
    c.Install<foundation::app_events::ApplicationEventSystemInstaller>();
    c.Install<foundation::utils::session_tracker::SessionTrackerInstaller>();
    c.Install<foundation::state_machines::async::AsyncStateMachineInstaller>();
    c.Install<foundation::state_machines::runtime::SceneRuntimeStateMachineInstaller>();
    for (const auto& installer : game)
        if (installer) c.Install(*installer);
    c.Install<ProjectInstaller>();
    c.Install<signals::SignalBusInstaller>();
    // The configuration files are read during this call, so the content root must be ready when
    // the context is constructed.
    c.Install<ConfigInstaller>(contentRoot);
    c.Install<PreloaderInstaller>();
}

ProjectContext::~ProjectContext() {
    Dispose();
}

void ProjectContext::Start() {
    _container->Start();
}

void ProjectContext::Dispose() {
    // Acts only on a started container that is not yet disposed, so the destructor can follow an
    // explicit Dispose without disposing twice.
    if (_container && _container->IsStarted() && !_container->IsDisposed()) _container->Dispose();
}

}  // namespace tessaline::app::wiring
