/*
 * Wires the game's core into the container: signals and view components are registered first, then
 * the level content is loaded and its parts are bound. Most services are bound as lazy singles, so
 * their factories run on first request and find their collaborators through the container,
 * whatever the order of the bindings here. What the factories need from the installer is captured
 * by value or shared pointer. A failed content load does not stop the installation; it leaves
 * empty databases and a loader without a generator.
 */
#include "game/core/wiring/game_core_installer.hpp"

#include <string>

#include <nlohmann/json.hpp>

#include <spdlog/spdlog.h>

#include "app/config/config_providers.hpp"
#include "app/content/presentation_configs.hpp"
#include "app/save/user.hpp"
#include "app/ports/ads/ads_service_decorator.hpp"
#include "app/ports/indicator/indicator_service.hpp"
#include "app/ports/score/i_combo_service.hpp"
#include "app/ports/score/i_score_service.hpp"
#include "engine/core/bounded_json.hpp"
#include "engine/di/container.hpp"
#include "engine/scene/component_registry.hpp"
#include "foundation/utils/di/component_injectors.hpp"
#include "app/signals/feature_signals.hpp"
#include "engine/signals/signal_bus.hpp"
#include "engine/signals/signal_declarations.hpp"
#include "game/core/field/boosters/booster_game_play_manager.hpp"
#include "game/core/field/category_chip_phases.hpp"
#include "game/core/field/field_installer.hpp"
#include "game/core/field/game_play_service.hpp"
#include "game/core/field/lives.hpp"
#include "game/core/field/plus_button_service.hpp"
#include "game/core/levels/garbage_level_generator.hpp"
#include "game/core/levels/level_content.hpp"
#include "game/core/levels/level_loader.hpp"
#include "game/core/levels/level_loader_adapters.hpp"
#include "game/core/score/combo_service.hpp"
#include "game/core/score/score_service.hpp"
#include "game/core/views/level_number_presenter.hpp"
#include "game/core/views/platform_specific_text.hpp"
#include "game/core/views/rotate_forever.hpp"
#include "platform/files/file_io.hpp"
#include "platform/storage/i_key_value_store.hpp"
#include "platform/storage/write_order.hpp"

namespace tessaline::game::wiring {

namespace di = engine::di;
namespace cfg = app::config;

namespace {

// Returns content whose four databases are non-null even after a failed load, because
// InstallBindings reads `soLevels` at once and binds all four as instances.
levels::LevelContent LoadContent(const std::filesystem::path& contentRoot) {
    std::string error;
    if (auto content = levels::LevelContent::Load(contentRoot, &error)) return std::move(*content);
    // No authored levels: every load is then logged as having nothing to play, and nothing is written.
    spdlog::error("[GameCoreInstaller] The level content in {} cannot be used: {}", (contentRoot / "levels").string(),
                  error);
    // The remaining members keep their defaults, and the generator factory later reads its
    // settings and exclusions from this same object.
    levels::LevelContent empty;
    empty.soLevels = std::make_shared<configs::SOLevels>();
    empty.soWordDatabase = std::make_shared<configs::SOWordDatabase>();
    empty.soPatternDatabase = std::make_shared<configs::SOPatternDatabase>();
    empty.soQuotesDatabase = std::make_shared<configs::SOQuotesDatabase>();
    return empty;
}

// The trash-level generator's settings and rows; defaults and no rows when the file cannot be used.
std::shared_ptr<levels::GarbageLevelGenerator> MakeGarbageGenerator(const std::filesystem::path& contentRoot,
                                                                    std::shared_ptr<levels::PatternGenerator> patterns,
                                                                    std::shared_ptr<configs::SOLevels> soLevels,
                                                                    std::shared_ptr<configs::SOWordDatabase> words) {
    // The file serves two readers: LoadFile takes the settings from it, and RowsFromJson takes the
    // rows from a second read of its text.
    const auto file = contentRoot / "levels" / "trash_level_generator.json";
    std::string error;
    auto settings = levels::LevelGeneratorSettings::LoadFile(file, &error);
    std::vector<levels::TrashGroupCategorySettings> rows;
    if (settings) {
        // If this second read fails, the loaded settings are kept and the generator simply gets no
        // rows. ordered_json keeps object keys in the order of the file, where the plain json type
        // would sort them.
        if (auto text = platform::files::ReadFile(file))
            rows = levels::GarbageLevelGenerator::RowsFromJson(engine::ParseJson<nlohmann::ordered_json>(*text));
    } else {
        spdlog::error("[GameCoreInstaller] The trash level settings {} cannot be used: {}", file.string(), error);
        // Puts default settings in place, so the dereference in the constructor call below is
        // valid on both paths.
        settings.emplace();
    }
    // Kept in memory: the authoring generator never writes the player's level file.
    auto generator = std::make_shared<levels::GarbageLevelGenerator>(
        std::move(*settings), std::move(rows), std::move(patterns), std::move(soLevels), std::move(words),
        std::make_shared<levels::LevelFile>(std::filesystem::path{}));
    // These exclusions are read from their own file here, while the level generator takes the ones
    // already held by the loaded content.
    generator->SetCategoryExclusions(
        levels::CategoryExclusions::LoadFileLogged(contentRoot / "levels" / levels::CategoryExclusions::kFileName));
    return generator;
}

}  // namespace

// Each Add call lists its signals as template arguments, so a new signal in one of these groups is
// declared only once it is added to the list as well. The function touches no installer state,
// which lets it be called without an instance.
void GameCoreInstaller::DeclareSignals(engine::signals::SignalDeclarations& d, std::string_view installer) {
    using namespace app::signals;
    using P = PlusButtonSignal;
    d.Add<P::AddWordOnPlusButton, P::PlusButtonInteractable, P::PlusButtonClick, P::PlusButtonUpdateView>(installer);
    using L = LineRendererSignal;
    d.Add<L::Clear, L::ClearTutorialLines, L::SetParameters, L::SetParametersTutorial, L::SetColor>(installer);
    using T = TutorialSignals;
    d.Add<T::HideHand, T::SequenceEnded, T::SequenceStarted, T::ShowCompletedAnimation, T::ClearField,
          T::ShowHandVersion3, T::ShowHand, T::WordsPositions, T::EndStep, T::PlusButtonPositions,
          T::CheckButtonPositions, T::SkipTutorialStep, T::SkipTutorial, T::SkipGroupPanelView, T::StepCompleted>(
        installer);
    d.Add<ScoreComboSignals::AllSelectedWords, ScoreComboSignals::UpdateCurrentLevelScore>(installer);
}

void GameCoreInstaller::InstallBindings(di::Container& c) {
    // The declarations go in under the name of the installer the container is running now, the
    // same name the components below are registered under.
    DeclareSignals(c.Registry<engine::signals::SignalDeclarations>(), c.CurrentInstaller());
    // The small views the screen templates carry (version label, level number, platform text, spinner).
    {
        using foundation::utils::di::RegisterComponent;
        // Each view is entered in two registries in one call: one for the component type, one for
        // its injector. A view added to the templates needs a line of its own here.
        auto& components = c.Registry<engine::scene::ComponentRegistry>();
        auto& injectors = c.Registry<foundation::utils::di::ComponentInjectors>();
        const auto installer = c.CurrentInstaller();
        RegisterComponent<views::LevelNumberPresenter>(components, injectors, installer);
        RegisterComponent<views::PlatformSpecificText>(components, injectors, installer);
        RegisterComponent<views::RotateForever>(components, injectors, installer);
    }
    // Read from disk right here, during installation, not on first use. Shared ownership lets the
    // level generator's factory keep the content after this method has returned.
    auto content = std::make_shared<levels::LevelContent>(LoadContent(_contentRoot));
    // Judged by the default levels alone, so content that loads without error but lists none
    // counts as unusable too. The loader's factory uses this to decide whether to ask for a
    // generator.
    const bool usable = !content->soLevels->defaultLevels.empty();

    // One set of level lists and databases for every service that reads them.
    c.Bind<configs::SOLevels>().FromInstance(content->soLevels);
    c.Bind<configs::SOWordDatabase>().FromInstance(content->soWordDatabase);
    c.Bind<configs::SOPatternDatabase>().FromInstance(content->soPatternDatabase);
    c.Bind<configs::SOQuotesDatabase>().FromInstance(content->soQuotesDatabase);

    // A missing data folder turns into an empty path, which goes on to LevelStore.
    const auto dataDir = _dataDir.value_or(std::filesystem::path());
    // Local copies let the factories below capture values instead of `this`, so they can run after
    // the installer is gone.
    const auto contentRoot = _contentRoot;
    // The generators, one instance each, the loader's among them.
    c.Bind<levels::PatternGenerator>()
        .FromMethod([](di::InjectContext& ctx) {
            // Resolved through the container, so both level generators and anyone else asking
            // share this one pattern generator and its database.
            return std::make_shared<levels::PatternGenerator>(ctx.container.Resolve<configs::SOPatternDatabase>());
        })
        .AsSingle();
    // It stores its levels in "levels.sqlite" in the data folder; the player save follows its writes, so a save
    // that names a generated level reaches its file after the level's record.
    c.Bind<levels::LevelGenerator>()
        .FromMethod([content, dataDir](di::InjectContext& ctx) {
            auto& k = ctx.container;
            // One order object goes to both the key-value store and LevelStore; handing each its
            // own would lose the link between their writes.
            auto order = std::make_shared<platform::storage::WriteOrder>();
            // The store is optional: without one the generator is still made, and the order has
            // only LevelStore to serve.
            if (auto store = k.TryResolve<platform::storage::IKeyValueStore>()) store->WriteAfter(order);
            auto generator = std::make_shared<levels::LevelGenerator>(
                content->generatorSettings, k.Resolve<levels::PatternGenerator>(), k.Resolve<configs::SOLevels>(),
                k.Resolve<configs::SOWordDatabase>(), k.Resolve<configs::SOQuotesDatabase>(),
                std::make_shared<levels::LevelStore>(dataDir, order));
            // Set before the generator is returned, so no caller receives it without its
            // exclusions.
            generator->SetCategoryExclusions(content->categoryExclusions);
            return generator;
        })
        .AsSingle();
    c.Bind<levels::GarbageLevelGenerator>()
        .FromMethod([contentRoot](di::InjectContext& ctx) {
            // The file work of MakeGarbageGenerator happens when this generator is first asked
            // for, and AsSingle keeps it from being repeated.
            auto& k = ctx.container;
            return MakeGarbageGenerator(contentRoot, k.Resolve<levels::PatternGenerator>(),
                                        k.Resolve<configs::SOLevels>(), k.Resolve<configs::SOWordDatabase>());
        })
        .AsSingle();

    // One binding under two interfaces: the game asks for ILevelLoader and the save layer for
    // ILevelLoaderState, and both reach the same loader with the same current level.
    c.Bind<levels::ILevelLoader, app::save::ILevelLoaderState>()
        .FromMethod([usable, &c](di::InjectContext& ctx) -> std::shared_ptr<levels::ILevelLoader> {
            auto& k = ctx.container;
            // The generator stores levels in the data folder; without authored content there is none.
            auto soLevels = k.Resolve<configs::SOLevels>();
            std::shared_ptr<levels::LevelGenerator> generator;
            // Resolving only here matters: asking for the generator would run its factory and
            // create its LevelStore. When the content is unusable the loader is given a null
            // generator.
            if (usable) generator = k.Resolve<levels::LevelGenerator>();
            // The loader receives its four configurations behind one settings object, built from
            // the providers rather than from values read at this point.
            auto settings = std::make_shared<levels::ProviderLevelLoaderSettings>(
                k.Resolve<cfg::LevelSequenceConfigProvider>(), k.Resolve<cfg::DailySettingsConfigProvider>(),
                k.Resolve<cfg::BonusLevelsSettingsConfigProvider>(), k.Resolve<cfg::GeneralSettingsConfigProvider>());
            return std::make_shared<levels::LevelLoader>(
                std::move(soLevels),
                std::make_shared<levels::SignalBusLevelSignals>(k.Resolve<engine::signals::SignalBus>()),
                std::move(generator), k.Resolve<app::ports::ads::IBannerAds>(), std::move(settings),
                k.Resolve<platform::storage::IKeyValueStore>());
        })
        .AsSingle();

    // The loader's view of the player save is a binding of its own. The loader's factory above
    // does not resolve User directly, so making the loader does not by itself ask for the save
    // through that factory.
    c.Bind<levels::ILevelLoaderUser>()
        .FromMethod([](di::InjectContext& ctx) -> std::shared_ptr<levels::ILevelLoaderUser> {
            return std::make_shared<levels::UserLevelLoaderAdapter>(ctx.container.Resolve<app::save::User>());
        })
        .AsSingle();

    // The rules of play: score, combo, indicator, lives, boosters and the plus button.
    c.Bind<score::ScoreService, app::ports::score::IScoreService>().To<score::ScoreService>().AsSingle();
    // Concrete type and port share one single, so a combo changed through the service is what
    // readers of the port see. The score and indicator bindings follow the same pattern.
    c.Bind<score::ComboService, app::ports::score::IComboService>().To<score::ComboService>().AsSingle();
    c.Bind<field::IndicatorService, app::ports::indicator::IndicatorService>().To<field::IndicatorService>().AsSingle();
    // Made at start: the lives hear every level load, whoever asks for them first.
    c.Bind<field::Lifes>().ToSelf().AsSingle().NonLazy();
    c.Bind<BoosterGamePlayManager>().ToSelf().AsSingle();
    c.Bind<field::IPlusButtonService>().To<field::PlusButtonService>().AsSingle();
    c.Bind<field::IPlusButtonInterstitialTickableService>()
        .To<field::PlusButtonInterstitialTickableService>()
        .AsSingle();
    // The field's save, rules, tutorial, features and tile look-ups.
    c.Install<field::FieldInstaller>();
    // The one gameplay service of the running game's field.
    c.Bind<GamePlayService, IGamePlayService>()
        .FromMethod([](di::InjectContext& ctx) {
            // User and loader are resolved here, so both exist before the gameplay service does; a
            // failure to make either shows up at this point and not in a later callback.
            auto& container = ctx.container;
            auto user = container.Resolve<app::save::User>();
            auto loader = container.Resolve<levels::ILevelLoader>();
            // The callbacks below are stored inside the service. Weak pointers keep it from
            // prolonging the life of the save or the loader, and rule out an ownership cycle
            // through them.
            std::weak_ptr<app::save::User> weakUser = user;
            std::weak_ptr<levels::ILevelLoader> weakLoader = loader;
            GamePlayServiceContext context;
            context.signalBus = container.Resolve<engine::signals::SignalBus>();
            // Asks the loader on every call instead of storing the level, so the service follows
            // each load. Callers must expect null once the loader is gone.
            context.currentLevel = [weakLoader]() -> levels::LevelInfoPtr {
                auto l = weakLoader.lock();
                return l ? l->LevelInfo() : nullptr;
            };
            context.levelProgress = [weakUser]() -> std::shared_ptr<app::save::LevelProgress> {
                auto u = weakUser.lock();
                // HasLevelProgress is checked first, so a save without progress gives null and
                // LevelProgress is not called on it.
                return u && u->HasLevelProgress() ? u->LevelProgress() : nullptr;
            };
            context.colorCategoryConfig = container.Resolve<app::content::ColorCategoryConfig>();
            context.onSkipTutorial = [weakUser] {
                // The flag is set on the player save itself, where LevelNumberPresenter reads it:
                // its next refresh shows a number again, unless the tutorial was opened from the
                // settings. Once the save is gone this does nothing.
                if (auto u = weakUser.lock()) u->SetIsTutorialFinished(true);
            };
            // The context is moved in, so every field has to be filled before this line.
            return std::make_shared<GamePlayService>(std::move(context));
        })
        .AsSingle();
}

}  // namespace tessaline::game::wiring
