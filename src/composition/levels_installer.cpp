/*
 * Reads the level content from disk while the bindings are being installed, then binds the level
 * lists, the three databases, the level loader and the loader's view of the player save. A failed
 * read is replaced by empty objects, so the same bindings exist either way. The loader itself is
 * built later, when the container is asked for it, out of what the container holds by then. Its
 * factory keeps the content, the data folder and a flag for usable content alive between the two
 * moments.
 */
#include "composition/levels_installer.hpp"

#include <string>

#include <spdlog/spdlog.h>

#include "app/config/config_providers.hpp"
#include "app/save/user.hpp"
#include "engine/signals/signal_bus.hpp"
#include "game/core/levels/level_content.hpp"
#include "game/core/levels/level_loader.hpp"
#include "game/core/levels/level_loader_adapters.hpp"
#include "platform/storage/i_key_value_store.hpp"
#include "services/ads/ads_service_decorator.hpp"

namespace tessaline::composition {

namespace di = engine::di;
namespace cfg = app::config;

namespace {

// The banner through the ads front, found on first use and held weakly: the front keeps the level loader.
// The container is the one holding the loader's binding, which outlives the loader.
class AdsLevelBanner : public levels::ILevelBanner {
public:
    explicit AdsLevelBanner(di::Container& container) : _container(container) {}
    void ShowBanner() override {
        // The lock fails on the first call and again if the front has since gone; both cases
        // resolve it anew. A strong reference would close a ring of front, loader and banner, and
        // none of the three would be freed.
        auto ads = _ads.lock();
        if (!ads) {
            ads = _container.Resolve<services::ads::AdsServiceDecorator>();
            _ads = ads;
        }
        if (ads) ads->ShowBanner();
    }

private:
    di::Container& _container;
    std::weak_ptr<services::ads::AdsServiceDecorator> _ads;
};

// A failed load goes to the log and not to the caller, who tells it by the empty level list.
levels::LevelContent LoadContent(const std::filesystem::path& contentRoot) {
    std::string error;
    if (auto content = levels::LevelContent::Load(contentRoot, &error)) return std::move(*content);
    // No authored levels: every load is then logged as having nothing to play, and nothing is written.
    spdlog::error("[LevelsInstaller] The level content in {} cannot be used: {}", (contentRoot / "levels").string(),
                  error);
    // InstallBindings reads through soLevels without a check and passes the four pointers on to
    // FromInstance, so each has to point at an object even when there is nothing in it.
    levels::LevelContent empty;
    empty.soLevels = std::make_shared<configs::SOLevels>();
    empty.soWordDatabase = std::make_shared<configs::SOWordDatabase>();
    empty.soPatternDatabase = std::make_shared<configs::SOPatternDatabase>();
    empty.soQuotesDatabase = std::make_shared<configs::SOQuotesDatabase>();
    return empty;
}

}  // namespace

void LevelsInstaller::InstallBindings(di::Container& c) {
    auto content = std::make_shared<levels::LevelContent>(LoadContent(_environment.contentRoot));
    // Content that loads without error but holds no default levels counts as unusable too.
    const bool usable = !content->soLevels->defaultLevels.empty();

    // One set of level lists and databases for every service that reads them.
    if (!c.HasBinding<configs::SOLevels>()) c.Bind<configs::SOLevels>().FromInstance(content->soLevels);
    // A binding made earlier stays in place, checked type by type. The loader's factory therefore
    // resolves these types from the container instead of taking them from the content, and so
    // shares whichever object won.
    if (!c.HasBinding<configs::SOWordDatabase>()) c.Bind<configs::SOWordDatabase>().FromInstance(content->soWordDatabase);
    if (!c.HasBinding<configs::SOPatternDatabase>())
        c.Bind<configs::SOPatternDatabase>().FromInstance(content->soPatternDatabase);
    if (!c.HasBinding<configs::SOQuotesDatabase>())
        c.Bind<configs::SOQuotesDatabase>().FromInstance(content->soQuotesDatabase);

    // A local copy for the factory, which runs after this method has returned and so does not lean
    // on the installer still being there.
    const auto dataDir = _environment.dataDir;
    c.Bind<levels::ILevelLoader, app::save::ILevelLoaderState>()
        .FromMethod([content, dataDir, usable, &c](di::InjectContext& ctx) -> std::shared_ptr<levels::ILevelLoader> {
            // The container of the running resolve serves the dependencies; the banner is given c
            // instead, the container this binding was made on.
            auto& k = ctx.container;
            // The generator writes "Levels.json" in the data folder; without authored content there is none.
            auto soLevels = k.Resolve<configs::SOLevels>();
            // Stays null without usable content, and the loader is then built with a null
            // generator.
            std::shared_ptr<levels::LevelGenerator> generator;
            if (usable)
                generator = std::make_shared<levels::LevelGenerator>(
                    content->generatorSettings,
                    std::make_shared<levels::PatternGenerator>(k.Resolve<configs::SOPatternDatabase>()), soLevels,
                    k.Resolve<configs::SOWordDatabase>(), k.Resolve<configs::SOQuotesDatabase>(),
                    std::make_shared<levels::LevelFile>(dataDir));
            auto settings = std::make_shared<levels::ProviderLevelLoaderSettings>(
                k.Resolve<cfg::LevelSequenceConfigProvider>(), k.Resolve<cfg::DailySettingsConfigProvider>(),
                k.Resolve<cfg::BonusLevelsSettingsConfigProvider>(), k.Resolve<cfg::GeneralSettingsConfigProvider>());
            return std::make_shared<levels::LevelLoader>(
                std::move(soLevels),
                std::make_shared<levels::SignalBusLevelSignals>(k.Resolve<engine::signals::SignalBus>()),
                std::move(generator), std::make_shared<AdsLevelBanner>(c), std::move(settings),
                k.Resolve<platform::storage::IKeyValueStore>());
        })
        .AsSingle();

    c.Bind<levels::ILevelLoaderUser>()
        .FromMethod([](di::InjectContext& ctx) -> std::shared_ptr<levels::ILevelLoaderUser> {
            return std::make_shared<levels::UserLevelLoaderAdapter>(ctx.container.Resolve<app::save::User>());
        })
        .AsSingle();
}

}  // namespace tessaline::composition
