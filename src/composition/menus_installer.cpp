#include "composition/menus_installer.hpp"

#include "engine/scene/component_registry.hpp"
#include "foundation/utils/di/component_injectors.hpp"
#include "screens/flow/placeholder_ads.hpp"
#include "screens/flow/player_profile_service.hpp"
#include "screens/flow/recording_level_analytics.hpp"
#include "screens/screen_components.hpp"

namespace tessaline::composition {

void MenusInstaller::InstallBindings(engine::di::Container& container) {
    namespace di = engine::di;
    if (!container.HasBinding<app::services::profile::IPlayerProfileService>())
        container.Bind<app::services::profile::IPlayerProfileService>()
            .To<screens::PlayerProfileService>()
            .AsSingle();
    // Stand-ins until the ads and analytics subsystems bind these.
    if (!container.HasBinding<screens::IScreenAds>())
        container.Bind<screens::IScreenAds, screens::PlaceholderAds>()
            .To<screens::PlaceholderAds>()
            .AsSingle();
    // When the contract is already bound, the recording class is not bound under its own type
    // either.
    if (!container.HasBinding<screens::ILevelAnalytics>())
        container.Bind<screens::ILevelAnalytics, screens::RecordingLevelAnalytics>()
            .To<screens::RecordingLevelAnalytics>()
            .AsSingle();
    container.Bind<screens::ScreenComponentsRegistration>()
        .FromMethod([](di::InjectContext& ctx) {
            // TryResolve does not demand a binding, so either registry may be missing when the
            // registration is built.
            return std::make_shared<screens::ScreenComponentsRegistration>(
                ctx.container.TryResolve<engine::scene::ComponentRegistry>(),
                ctx.container.TryResolve<foundation::utils::di::ComponentInjectors>());
        })
        .AsSingle()
        .NonLazy();
}

}  // namespace tessaline::composition
