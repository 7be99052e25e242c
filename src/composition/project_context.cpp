/*
 * Builds the one container the game runs on and passes start and disposal on to it. The
 * constructor deals the given instances out to the layers, installs them, checks that the screens
 * are complete and then hands the collected screens and components to the presentation. Nothing is
 * started by construction: Start has to follow before Dispose has any effect.
 */
#include "composition/project_context.hpp"

#include "app/content/ui_screens.hpp"
#include "engine/core/exceptions.hpp"
#include "engine/scene/component_registry.hpp"
#include "foundation/utils/di/component_injectors.hpp"
#include "app/wiring/app_installer.hpp"
#include "composition/composition_installer.hpp"
#include "debug/wiring/debug_installer.hpp"
#include "engine/wiring/engine_installer.hpp"
#include "features/daily_bonus/wiring/daily_bonus_installer.hpp"
#include "features/events/wiring/events_installer.hpp"
#include "foundation/wiring/foundation_installer.hpp"
#include "game/core/wiring/game_core_installer.hpp"
#include "game/presentation/wiring/game_presentation_installer.hpp"
#include "platform/wiring/platform_installer.hpp"
#include "screens/wiring/screens_installer.hpp"
#include "services/ads/wiring/ads_installer.hpp"
#include "services/backend/wiring/backend_installer.hpp"

namespace tessaline::composition {

ProjectContext::ProjectContext(app::bootstrap::ContextInstances instances)
    : _container(std::make_unique<engine::di::Container>()) {
    auto& c = *_container;
    const auto& presentation = instances.presentation;
    // The instances are read down to the end of the constructor, so their members are copied into
    // the installers; only the structs assembled here are moved.
    engine::wiring::EngineInstances engine;
    engine.notices = instances.notices;
    engine.content = instances.content;
    engine.contentRoot = instances.contentRoot;
    engine.headless = instances.headless;
    foundation::wiring::FoundationInstances foundation;
    // Without a presentation the scene, the registry and the foundation instances keep their
    // default values.
    if (presentation) {
        engine.scene = presentation->scene;
        engine.registry = presentation->registry;
        foundation = {presentation->injectors, presentation->tables, presentation->uiRoot};
    }

    // The layers, lowest first.
    c.Install<engine::wiring::EngineInstaller>(std::move(engine));
    c.Install<platform::wiring::PlatformInstaller>(instances.store, instances.clock, instances.sdkPaths);
    c.Install<foundation::wiring::FoundationInstaller>(std::move(foundation));
    c.Install<app::wiring::AppInstaller>(app::wiring::AppInstances{
        instances.screens, presentation.has_value(), instances.dataDir, instances.contentRoot, instances.restart});
    c.Install<game::wiring::GameCoreInstaller>(instances.contentRoot, instances.dataDir);
    c.Install<game::presentation::wiring::GamePresentationInstaller>();
    c.Install<screens::wiring::ScreensInstaller>();
    // The subsystem modules.
    c.Install<features::daily_bonus::wiring::DailyBonusInstaller>(instances.contentRoot);
    c.Install<features::events::wiring::EventsInstaller>();
    c.Install<services::backend::wiring::BackendInstaller>(
        services::backend::wiring::BackendInstances{instances.contentRoot, instances.dataDir, instances.backendUrl});
    c.Install<services::ads::wiring::AdsInstaller>();
    c.Install<debug::wiring::DebugInstaller>(instances.debugTools);
    // The level and menu installers look for existing bindings before adding some of their own, so
    // reordering the installs can change which implementation wins.
    c.Install<CompositionInstaller>(instances.contentRoot);

    // Every installer has registered its screens and components: the screen resources take the table, the
    // templates the components (the screens among them).
    const auto& screens = c.Registry<app::content::UIScreens>();
    // A screen without an installer stops construction here, before anything starts, instead of
    // surfacing when the screen is first opened.
    if (const auto missing = screens.MissingKeys(); !missing.empty()) {
        std::string names;
        // The missing keys are gathered into one message: two keys named A and B give "A, B", the
        // separator being added from the second name on.
        for (const auto& key : missing) names += (names.empty() ? "" : ", ") + std::string(key.Name());
        throw engine::InvalidOperationException("No installer registered the screens " + names);
    }
    auto& components = c.Registry<engine::scene::ComponentRegistry>();
    auto& injectors = c.Registry<foundation::utils::di::ComponentInjectors>();
    // The screens add their own components first; handing the registries over before this call
    // would leave those out of the presentation.
    screens.RegisterScreenComponents(components, injectors);
    if (presentation) {
        screens.RegisterInto(*presentation->tables);
        presentation->registry->AddAll(components);
        presentation->injectors->AddAll(injectors);
    }
}

ProjectContext::~ProjectContext() { Dispose(); }

std::unique_ptr<app::bootstrap::IApplicationContext> ProjectContext::Create(
    app::bootstrap::ContextInstances instances) {
    return std::make_unique<ProjectContext>(std::move(instances));
}

void ProjectContext::Start() { _container->Start(); }

void ProjectContext::Dispose() {
    // Disposal passes only for a container that was started and not yet disposed. The destructor
    // can therefore follow an explicit Dispose, or a context that was never started, without doing
    // the work twice.
    if (_container && _container->IsStarted() && !_container->IsDisposed()) _container->Dispose();
}

}  // namespace tessaline::composition
