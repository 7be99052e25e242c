#include "composition/data_installer.hpp"

#include "app/config/config_providers.hpp"
#include "app/content/event_resources.hpp"
#include "app/content/presentation_configs.hpp"
#include "app/save/user.hpp"
#include "app/services/events/event_resource_loader.hpp"
#include "engine/content/content_system.hpp"
#include "engine/content/resources.hpp"
#include "engine/signals/signal_bus.hpp"
#include "features/events/content_event_resource_loader.hpp"
#include "foundation/assets/i_asset_provider.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"
#include "platform/files/file_io.hpp"
#include "platform/time/i_clock.hpp"

namespace tessaline::composition {

namespace di = engine::di;

namespace {

// A configuration asset of the content folder under its own type; an unusable one is logged and bound empty.
template <class T>
void BindConfigAsset(di::Container& container, const std::filesystem::path& file) {
    if (container.HasBinding<T>()) return;
    std::string error = "cannot be read";
    std::shared_ptr<T> asset;
    if (auto text = platform::files::ReadFile(file)) {
        if (auto value = app::content::ReadConfigAsset<T>(*text, &error))
            asset = std::make_shared<T>(std::move(*value));
    }
    if (!asset) {
        foundation::logging::LogError(foundation::logging::LogManager::GetLogger("DataInstaller"),
                                      "Configuration asset {0} unusable ({1}); it is empty", file.string(),
                                      error);
        asset = std::make_shared<T>();
    }
    container.Bind<T>().FromInstance(asset);
}

}  // namespace

void DataInstaller::InstallBindings(di::Container& container) {
    const auto config = _environment.contentRoot / "config";
    // The configuration assets of the game-data domain not bound by the app's configuration installer.
    BindConfigAsset<app::content::EventResources>(container, config / "event_resources_garden.json");
    BindConfigAsset<app::content::LevelsSequenceSettings>(container,
                                                          config / "levels_sequence_settings.json");

    // The event content over the asset provider and the content system, under the loader's own class only:
    // the container neither initialises nor disposes it.
    container.Bind<app::services::events::EventResourceLoader>()
        .FromMethod([](di::InjectContext& ctx)
                        -> std::shared_ptr<app::services::events::EventResourceLoader> {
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
