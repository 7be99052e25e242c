/*
 * Wires the screen framework into dependency injection: singletons for the factory and the
 * resolver, and a screen service that is not constructed by the container but found as a component
 * on a freshly instantiated UI root. RegisterUiCoreComponents has to run before that root is
 * instantiated, so that its component classes are known.
 */
#include "foundation/ui_core/ui_core_installer.hpp"

#include "engine/core/exceptions.hpp"
#include "foundation/ui_core/fps_tracker.hpp"
#include "foundation/ui_core/screen_resources_resolver.hpp"
#include "foundation/ui_core/ui_screen_factory.hpp"
#include "foundation/ui_core/ui_service.hpp"
#include "foundation/utils/di/template_instantiation.hpp"

namespace tessaline::foundation::ui_core {

UICoreInstaller::UICoreInstaller(std::shared_ptr<const engine::scene::ObjectTemplate> uiRoot)
    : _ui_service(std::move(uiRoot)) {}

void UICoreInstaller::InstallBindings(engine::di::Container& container) {
    container.Bind<IUIScreenFactory>().To<UiScreenFactory>().AsSingle();
    // Both interfaces lead to one instance, so the resolver filled at start-up is the one the
    // factory queries.
    container.Bind<IScreenResourcesResolver, engine::di::IInitializable>().To<ScreenResourcesResolver>().AsSingle();
    // Copied to a local so that the lambda holds the template itself and does not depend on this
    // installer's lifetime.
    auto uiRoot = _ui_service;
    container.Bind<IUiService, IAsyncUIService, ICommonUIService, IUIServiceContainer>()
        .FromMethod([uiRoot](engine::di::InjectContext& ctx) -> std::shared_ptr<UiService> {
            // Tested when the service is created, so an installer given null still binds and the
            // error appears at container start.
            if (!uiRoot) throw engine::ArgumentNullException("UICoreInstaller: no UI root template");
            auto& root = utils::di::InstantiateTemplate(ctx.container, *uiRoot, nullptr);
            auto& service = utils::di::RequireComponent<UiService>(root, *uiRoot);
            // The scene owns the component; the container only refers to it.
            return std::shared_ptr<UiService>(std::shared_ptr<void>(), &service);
        })
        .AsSingle()
        .NonLazy();
}

void RegisterUiCoreComponents(engine::scene::ComponentRegistry& registry, utils::di::ComponentInjectors& injectors,
                              std::string_view installer) {
    utils::di::RegisterComponent<UiService>(registry, injectors, installer);
    utils::di::RegisterComponent<ScreenFade>(registry, injectors, installer);
    utils::di::RegisterComponent<FpsTracker>(registry, injectors, installer);
}

}  // namespace tessaline::foundation::ui_core
