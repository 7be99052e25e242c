#include "composition/menus_installer.hpp"

#include "engine/scene/component_registry.hpp"
#include "foundation/utils/di/component_injectors.hpp"
#include "screens/flow/player_profile_service.hpp"
#include "screens/screen_components.hpp"

namespace tessaline::composition {

void MenusInstaller::InstallBindings(engine::di::Container& container) {
    namespace di = engine::di;
    if (!container.HasBinding<app::services::profile::IPlayerProfileService>())
        container.Bind<app::services::profile::IPlayerProfileService>()
            .To<screens::PlayerProfileService>()
            .AsSingle();
    container.Bind<screens::ScreenComponentsRegistration>()
        .FromMethod([](di::InjectContext& ctx) {
            return std::make_shared<screens::ScreenComponentsRegistration>(
                ctx.container.TryResolve<engine::scene::ComponentRegistry>(),
                ctx.container.TryResolve<foundation::utils::di::ComponentInjectors>());
        })
        .AsSingle()
        .NonLazy();
}

}  // namespace tessaline::composition
