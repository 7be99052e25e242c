#include "composition/project_context.hpp"

#include "app/wiring/app_installer.hpp"
#include "composition/composition_installer.hpp"
#include "debug/wiring/debug_installer.hpp"
#include "engine/wiring/engine_installer.hpp"
#include "features/wiring/features_installer.hpp"
#include "foundation/wiring/foundation_installer.hpp"
#include "game/core/wiring/game_core_installer.hpp"
#include "game/presentation/wiring/game_presentation_installer.hpp"
#include "platform/wiring/platform_installer.hpp"
#include "screens/wiring/screens_installer.hpp"
#include "services/wiring/services_installer.hpp"

namespace tessaline::composition {

ProjectContext::ProjectContext(app::bootstrap::ContextInstances instances)
    : _container(std::make_unique<engine::di::Container>()) {
    auto& c = *_container;
    const auto& presentation = instances.presentation;
    engine::wiring::EngineInstances engine;
    engine.notices = instances.notices;
    engine.content = instances.content;
    engine.contentRoot = instances.contentRoot;
    engine.headless = instances.headless;
    foundation::wiring::FoundationInstances foundation;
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
    c.Install<features::wiring::FeaturesInstaller>(instances.contentRoot);
    c.Install<services::wiring::ServicesInstaller>();
    c.Install<debug::wiring::DebugInstaller>(instances.debugTools);
    c.Install<CompositionInstaller>(instances.contentRoot);
}

ProjectContext::~ProjectContext() { Dispose(); }

std::unique_ptr<app::bootstrap::IApplicationContext> ProjectContext::Create(
    app::bootstrap::ContextInstances instances) {
    return std::make_unique<ProjectContext>(std::move(instances));
}

void ProjectContext::Start() { _container->Start(); }

void ProjectContext::Dispose() {
    if (_container && _container->IsStarted() && !_container->IsDisposed()) _container->Dispose();
}

}  // namespace tessaline::composition
