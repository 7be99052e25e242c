#include "composition/data_installer.hpp"

#include "app/config/config_providers.hpp"
#include "app/save/user.hpp"
#include "engine/content/content_system.hpp"
#include "engine/content/resources.hpp"
#include "engine/signals/signal_bus.hpp"
#include "features/events/event_resource_loader.hpp"
#include "foundation/assets/i_asset_provider.hpp"
#include "platform/time/i_clock.hpp"

namespace tessaline::composition {

namespace di = engine::di;

void DataInstaller::InstallBindings(di::Container& container) {
    // The event content over the asset provider and the content system, under the loader's own class only:
    // the container neither initialises nor disposes it.
    container.Bind<features::events::EventResourceLoader>()
        .FromMethod([](di::InjectContext& ctx) -> std::shared_ptr<features::events::EventResourceLoader> {
            auto& k = ctx.container;
            return std::make_shared<features::events::ContentEventResourceLoader>(
                k.Resolve<app::save::User>(), k.Resolve<app::config::RegularEventsConfigProvider>(),
                k.Resolve<app::config::EventSystemCalendarConfigProvider>(),
                k.Resolve<foundation::assets::IAssetProvider>(), k.Resolve<engine::content::ContentSystem>(),
                k.Resolve<engine::content::Resources>(), k.Resolve<engine::signals::SignalBus>(),
                k.Resolve<platform::time::IClock>());
        })
        .AsSingle();
}

}  // namespace tessaline::composition
