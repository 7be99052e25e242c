/*
 * Puts the foundation services into a container, in two parts. Component registration runs on
 * every call, while the screen framework is bound only when a UI root template was handed over.
 * The services after it are installed with or without a presentation.
 */
#include "foundation/wiring/foundation_installer.hpp"

#include "engine/di/container.hpp"
#include "foundation/app_events/application_event_system_installer.hpp"
#include "foundation/assets/content_asset_provider.hpp"
#include "foundation/logging/logger_installer.hpp"
#include "foundation/state_machines/async/async_state_machine_installer.hpp"
#include "foundation/state_machines/runtime/runtime_state_machine_installer.hpp"
#include "foundation/storage/native_storage_installer.hpp"
#include "foundation/ui_core/ui_core_installer.hpp"
#include "foundation/utils/safe_area.hpp"
#include "foundation/utils/session_tracker/session_tracker_installer.hpp"

namespace tessaline::foundation::wiring {

void FoundationInstaller::InstallBindings(engine::di::Container& c) {
    // The screen fit and screen framework components, for the templates.
    auto& components = c.Registry<engine::scene::ComponentRegistry>();
    utils::RegisterScreenFitComponents(components, c.CurrentInstaller());
    ui_core::RegisterUiCoreComponents(components, c.Registry<utils::di::ComponentInjectors>(), c.CurrentInstaller());
    // The root template alone decides: the injectors and tables are bound as they were handed in,
    // with no check of their own, so a caller that sets uiRoot must set all three.
    if (_instances.uiRoot) {
        c.Bind<utils::di::ComponentInjectors>().FromInstance(_instances.injectors);
        c.Bind<ui_core::ScreenResourcesTables>().FromInstance(_instances.tables);
        c.Install<ui_core::UICoreInstaller>(_instances.uiRoot);
    }
    c.Install<logging::ScriptableLoggerInstaller>();
    c.Install<storage::NativeStorageInstaller>();
    c.Install<app_events::ApplicationEventSystemInstaller>();
    c.Install<utils::session_tracker::SessionTrackerInstaller>();
    c.Install<state_machines::async::AsyncStateMachineInstaller>();
    c.Install<state_machines::runtime::SceneRuntimeStateMachineInstaller>();
    c.Bind<assets::IAssetProvider>().To<assets::ContentAssetProvider>().AsSingle();
}

}  // namespace tessaline::foundation::wiring
