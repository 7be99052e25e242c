/*
 * Binds the services behind a level in play and builds the play field that uses them.
 * InstallBindings reads two configuration files and registers factories; the field itself appears
 * later, when Instantiate is called with "Game". BuildGame then resolves the services, subscribes
 * the progress keeper, builds the field with hooks into the save, the configuration and the
 * services, and attaches FieldPlay with callbacks of its own. Most hooks ask their service at the
 * moment of the call, so the field follows changes in the save or the configuration. The
 * destructor cuts the subscriptions before it destroys the field.
 */
#include "composition/gameplay_installer.hpp"

#include <fstream>
#include <sstream>

#include "app/config/config_providers.hpp"
#include "app/content/presentation_configs.hpp"
#include "app/device/haptic_service.hpp"
#include "app/save/user.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "app/states/i_screen_flow.hpp"
#include "debug/levels_auto_test.hpp"
#include "engine/scene/scene.hpp"
#include "engine/signals/signal_bus.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/layout_rebuilder.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"
#include "game/core/field/category_chip_phases.hpp"
#include "game/core/field/field_play.hpp"
#include "game/core/field/field_progress_hooks.hpp"
#include "game/core/field/game_play_field_manager.hpp"
#include "game/core/field/game_play_service.hpp"
#include "game/core/field/lives.hpp"
#include "game/core/field/plus_button_service.hpp"
#include "game/core/field/plus_button_view.hpp"
#include "game/core/levels/level_loader.hpp"
#include "game/core/score/combo_service.hpp"
#include "game/core/score/score_service.hpp"
#include "game/core/views/level_number_presenter.hpp"
#include "game/presentation/gameplay_canvas.hpp"

namespace tessaline::composition {

namespace {
namespace di = engine::di;
using foundation::logging::LogManager;

auto Log() {
    return LogManager::GetLogger("GameplayInstaller");
}

// An authored config asset of the content folder; an unreadable one is logged and the defaults are used.
template <class T>
std::shared_ptr<T> ReadContentConfig(const std::filesystem::path& path) {
    // Each path through this function returns an object, read or default-constructed, so callers
    // bind or capture the result without a null check.
    std::ifstream in(path);
    if (!in) {
        foundation::logging::LogError(Log(), "{0} is missing; its defaults are used", path.string());
        return std::make_shared<T>();
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    // On failure the value is empty and the reason is in the error text, which goes into the log
    // line below.
    auto value = app::content::ReadConfigAsset<T>(text.str(), &error);
    if (!value) {
        foundation::logging::LogError(Log(), "{0} unreadable ({1}); its defaults are used", path.string(),
                                      error);
        return std::make_shared<T>();
    }
    return std::make_shared<T>(std::move(*value));
}

// The tutorial also counts as active for a player who finished it and started it again from the
// settings: finished and from settings gives true, finished alone gives false.
bool TutorialActive(const app::save::User& user) {
    return !user.IsTutorialFinished() || user.IsTutorialFromSettings();
}

// The screens beside which the field takes no input.
bool DialogsClosed(const app::states::IScreenFlow& screens) {
    // One shown screen is enough to answer false. The names must match those the screen flow uses;
    // a new screen that should block the field has to be added here.
    for (const char* screen : {"NoMoreMovesScreen", "FailScreen", "PauseDialog"})
        if (screens.IsScreenShown(screen)) return false;
    return true;
}
}  // namespace

void GameplayInstaller::InstallBindings(di::Container& c) {
    const auto config = _environment.contentRoot / "config";

    c.Bind<app::content::ComboSettings>().FromInstance(
        ReadContentConfig<app::content::ComboSettings>(config / "combo_settings.json"));
    // The game layer and the app layer each have their own IScoreService. Both lead to one
    // ScoreService, so they see the same score; the combo and indicator services below are bound
    // in the same way.
    c.Bind<game::score::ScoreService, game::score::IScoreService, app::services::score::IScoreService>()
        .To<game::score::ScoreService>()
        .AsSingle();
    c.Bind<game::score::ComboService, game::score::IComboService, app::services::score::IComboService>()
        .To<game::score::ComboService>()
        .AsSingle();
    c.Bind<game::field::IndicatorService, app::services::indicator::IndicatorService>()
        .To<game::field::IndicatorService>()
        .AsSingle();
    // Made at start: the lives hear every level load, whoever asks for them first.
    c.Bind<game::field::Lifes>().ToSelf().AsSingle().NonLazy();
    c.Bind<game::BoosterGamePlayManager>().ToSelf().AsSingle();
    c.Bind<game::field::IPlusButtonService>().To<game::field::PlusButtonService>().AsSingle();
    c.Bind<game::field::IPlusButtonInterstitialTickableService>()
        .To<game::field::PlusButtonInterstitialTickableService>()
        .AsSingle();

    // Read once while installing and captured by the factory, so the gameplay service is made
    // without touching the file again.
    auto colors = ReadContentConfig<app::content::ColorCategoryConfig>(config / "color_category_config.json");
    c.Bind<game::GamePlayService, game::IGamePlayService>()
        .FromMethod([colors](di::InjectContext& ctx) {
            auto& container = ctx.container;
            auto user = container.Resolve<app::save::User>();
            auto loader = container.Resolve<levels::ILevelLoader>();
            // The callbacks hold weak pointers, so the gameplay service does not keep the save or
            // the loader alive. Once either is gone, its callbacks return null or do nothing.
            std::weak_ptr<app::save::User> weakUser = user;
            std::weak_ptr<levels::ILevelLoader> weakLoader = loader;
            game::GamePlayServiceContext context;
            context.signalBus = container.Resolve<engine::signals::SignalBus>();
            context.currentLevel = [weakLoader]() -> levels::LevelInfoPtr {
                auto l = weakLoader.lock();
                return l ? l->LevelInfo() : nullptr;
            };
            context.levelProgress = [weakUser]() -> std::shared_ptr<app::save::LevelProgress> {
                auto u = weakUser.lock();
                // A save without level progress is reported as null, so the service can tell it
                // from a progress that exists but is empty.
                return u && u->HasLevelProgress() ? u->LevelProgress() : nullptr;
            };
            context.colorCategoryConfig = colors;
            context.onSkipTutorial = [weakUser] {
                // This sets the finished flag alone; TutorialActive stays true as long as the
                // tutorial is marked as started from the settings.
                if (auto u = weakUser.lock()) u->SetIsTutorialFinished(true);
            };
            return std::make_shared<game::GamePlayService>(std::move(context));
        })
        .AsSingle();

    c.Bind<GameObjectTemplates, app::bootstrap::IObjectTemplates>()
        .FromMethod([root = _environment.contentRoot](di::InjectContext& ctx) {
            return std::make_shared<GameObjectTemplates>(ctx.container, root);
        })
        .AsSingle();
    // The play field's handle once the "Game" object exists (null before).
    c.Bind<game::IGamePlayFieldHandler>().FromMethod(
        [](di::InjectContext& ctx) -> std::shared_ptr<game::IGamePlayFieldHandler> {
            // Bound without AsSingle, unlike the services above, because the answer changes once
            // the field is built: a null given early must not be kept. Asking for the handle does
            // not build the field.
            auto* manager = ctx.container.Resolve<GameObjectTemplates>()->Manager();
            return manager ? manager->Handle() : nullptr;
        });
}

// ---- the "Game" object ----------------------------------------------------------------------------------

GameObjectTemplates::GameObjectTemplates(di::Container& container, std::filesystem::path contentRoot)
    : _container(container), _contentRoot(std::move(contentRoot)) {}

GameObjectTemplates::~GameObjectTemplates() {
    // Unsubscribed first, so that no level signal reaches the handlers while the field is being
    // taken down.
    _onLevelLoaded.Unsubscribe();
    if (_progress) _progress->Unsubscribe();
    // The field's hooks point into the services of this container: nothing of it outlives them.
    if (_field && _scene) {
        // The progress keeper is still alive here, so a hook that runs while the canvas is
        // destroyed finds a valid object.
        if (_field->canvas) _scene->DestroyImmediate(*_field->canvas);
        if (_field->camera) _scene->DestroyImmediate(*_field->camera);
    }
}

// The answer is null before the build, during it and after a failed one, as _field is assigned
// when BuildFieldScene returns.
game::GamePlayFieldManager* GameObjectTemplates::Manager() const {
    return _field ? _field->manager : nullptr;
}

void GameObjectTemplates::Instantiate(const std::string& resourcePath) {
    if (resourcePath != "Game") {
        foundation::logging::LogDebug(Log(), "Instantiated built-in template {0}", resourcePath);
        return;
    }
    // A second field would answer the same level signals, so a repeated request is logged and the
    // existing field stays.
    if (_field) {
        foundation::logging::LogWarning(Log(), "The Game object exists already; not built again");
        return;
    }
    try {
        BuildGame();
    } catch (const std::exception& e) {
        foundation::logging::LogError(Log(), "The Game object cannot be built: {0}", e.what());
        // With both pointers cleared, Manager() answers null again and a later request for "Game"
        // may try the build once more.
        _field.reset();
        _play = nullptr;
    }
}

void GameObjectTemplates::BuildGame() {
    auto scene = _container.TryResolve<engine::scene::Scene>();
    // Kept as a member because the destructor destroys the field through it and the LevelLoaded
    // handler below holds a plain pointer to this scene.
    _scene = scene;
    if (!scene) {
        foundation::logging::LogDebug(Log(), "No scene is bound; the play field is not built");
        return;
    }
    auto bus = _container.Resolve<engine::signals::SignalBus>();
    auto user = _container.Resolve<app::save::User>();
    auto loader = _container.Resolve<levels::ILevelLoader>();
    auto general = _container.Resolve<app::config::GeneralSettingsConfigProvider>();
    auto shuffle = _container.Resolve<app::config::ShuffleConfigProvider>();
    auto inters = _container.Resolve<app::config::InterPlacementConfigProvider>();
    auto lifes = _container.Resolve<game::field::Lifes>();
    auto plusButton = _container.Resolve<game::field::IPlusButtonService>();
    auto interstitial = _container.Resolve<game::field::IPlusButtonInterstitialTickableService>();
    auto service = _container.Resolve<game::GamePlayService>();
    // The screen flow and the haptics are optional. Without them the callbacks that need them are
    // left unset further down.
    auto screens = _container.TryResolve<app::states::IScreenFlow>();
    auto haptic = _container.TryResolve<app::device::IHapticService>();

    // Looks the manager up at each call instead of capturing it, since the progress keeper and the
    // hooks are made before there is a field.
    auto manager = [this] { return Manager(); };
    _progress = std::make_unique<game::field::FieldProgress>(user, loader, game::field::FieldTiles(manager));
    _progress->Subscribe(*bus);
    // A plain pointer for the hooks; _progress remains the owner, so it must not be reset while a
    // built field can still call them.
    auto* progress = _progress.get();

    game::FieldSceneOptions options;
    options.contentDir = _contentRoot;
    // The settings and the tutorial state given here are snapshots for the build; the hooks set in
    // configure ask again at each call.
    options.settings = general->GetConfigInstance();
    options.tutorialActive = TutorialActive(*user);
    options.signalBus = bus;
    // This closure refers to locals of BuildGame, so it may run only before BuildGame returns. The
    // hooks it stores are called much later and therefore capture copies of the pointers.
    options.configure = [&](game::FieldManagerContext& c) {
        c.gamePlayService = service;
        c.generalSettings = [general] { return general->GetConfigInstance(); };
        c.isTutorialActive = [u = user] { return TutorialActive(*u); };
        c.isTutorialFromSettings = [u = user] { return u->IsTutorialFromSettings(); };
        c.hasLevelProgress = [u = user] { return u->HasLevelProgress(); };
        c.levelProgress = [u = user] { return u->LevelProgress(); };
        c.savedWords = [progress](const std::vector<std::string>& layout) {
            return progress->GetWordsFromSave(layout);
        };
        // An empty result means either that there is no saved day or that the saved day has no
        // words; the field gets the same answer for both.
        c.dailySavedWords = [u = user]() -> std::optional<std::vector<app::save::WordInfo>> {
            auto* day = u->DailyChallengeData().GetLastSave();
            return day ? day->WordsData() : std::nullopt;
        };
        c.dailyPluses = [u = user] {
            auto* day = u->DailyChallengeData().GetLastSave();
            return day ? day->Pluses() : 0;
        };
        c.presenterServices.AnimationPlayed = [u = user] { return u->AnimationPlayed(); };
        c.presenterServices.SetUpAnimationPlayedState = [u = user](bool on) {
            u->SetUpAnimationPlayedState(on);
        };
        // Adapts a method of the plus button service to the field's hook. The hook delivers rows,
        // the service wants their measurements, so the rows are measured at the moment of the
        // call. The method is a parameter because both hooks below need the same conversion.
        auto measured = [plusButton](auto member) {
            return [plusButton, member](const levels::LevelInfo& level, engine::scene::RectTransform& parent,
                                        const std::vector<game::Row*>& rows, int wordsPlus, float spacing) {
                ((*plusButton).*member)(&level, game::field::MeasureRows(parent, rows), wordsPlus, spacing);
            };
        };
        c.updatedFieldSizeAndView = measured(&game::field::IPlusButtonService::UpdatedFieldSizeAndView);
        c.onWordsConnected = measured(&game::field::IPlusButtonService::OnWordsConnected);
        game::field::ConnectFieldProgress(c, manager, {});
    };
    // The views take the game's own services (the save, the loader, the one gameplay service) before they
    // are enabled.
    options.injectViews = [this](engine::scene::SceneObject& root) {
        for (auto* view : root.GetComponentsInChildren<game::field::PlusButtonView>(true)) _container.Inject(*view);
        for (auto* label : root.GetComponentsInChildren<game::views::LevelNumberPresenter>(true))
            _container.Inject(*label);
    };
    _field = game::BuildFieldScene(*scene, options);
    if (!_field) {
        foundation::logging::LogError(Log(), "The play field cannot be built; levels will not be laid out");
        // The progress keeper was subscribed before the build, so a failed build has to take it
        // off the bus again; otherwise it would go on answering level signals with no field behind
        // it.
        _progress->Unsubscribe();
        _progress.reset();
        return;
    }
    // Beneath the screens: the gameplay screen draws over the field, menus hide it.
    if (auto* canvas = _field->canvas->GetComponent<engine::ui::Canvas>()) canvas->sortingOrder = -1;
    // The field fades in with a loaded level and out with its unload; hidden until the first level.
    if (!_field->canvas->GetComponent<engine::ui::CanvasGroup>())
        _field->canvas->AddComponent<engine::ui::CanvasGroup>();
    if (!_field->canvas->GetComponent<game::presentation::GameplayCanvas>()) {
        // Injected before it is attached: it subscribes to the level signals when it wakes.
        auto fade = std::make_unique<game::presentation::GameplayCanvas>();
        _container.Inject(*fade);
        _field->canvas->AttachComponent(std::move(fade));
    }
    // Done after the check above, so the service is given a scene only when a field stands in it.
    service->SetScene(*scene);
    _field->service = service;
    // The level auto-tester's small corner button beside the field.
    if (_field->manager) debug::AttachLevelsAutoTest(*_field->canvas, *_field->manager, _container);

    game::FieldPlayContext context;
    context.wordConfig = _field->wordConfig;
    context.plusButtonService = plusButton;
    context.boosters = _container.Resolve<game::BoosterGamePlayManager>();
    // The count is read at each call, so the rules see the lives as they are at that moment, not
    // as they were at the build.
    context.lives = [l = lifes] { return l->Count().Value(); };
    if (screens) {
        context.dialogsClosed = [s = screens] { return DialogsClosed(*s); };
        context.isGameplayScreenShown = [s = screens] { return s->IsScreenShown("GameplayUi"); };
    }
    if (haptic) context.haptic = [h = haptic] { h->Play(app::device::HapticType::RigidImpact); };
    // The configuration is fetched inside the callback, so a configuration replaced during the
    // game takes effect at the next question.
    context.gameOnPlus = [inters] { return inters->GetConfigInstance().GameOnPlus(); };
    context.interstitialIsReady = [interstitial] { return interstitial->IsReady(); };
    context.levelIndex = [u = user] { return u->LevelIndex(); };
    context.plusButtonInterstitialLevels = [general] {
        return general->GetConfigInstance().PlusButtonInterstitialLevels();
    };
    context.newShuffleLogic = [shuffle] { return shuffle->GetConfigInstance().NewShuffleLogic(); };
    // The shuffle's save stores the lives in play with the tiles: a progress first made here would otherwise
    // come back from the reload with no lives.
    context.saveLevelProgress = [progress, u = user, l = lifes] {
        // The lives are set before the save is made, so that it includes them. When there is no
        // progress object this step is skipped and the save still runs.
        if (auto p = u->LevelProgress()) p->SetLives(l->Count().Value());
        progress->SaveLevelProgress();
    };
    // The unload comes first, and the index is read after it, so the level loaded is the one the
    // save names at that point.
    context.reloadLevel = [l = loader, u = user] {
        l->UnloadLevel();
        l->LoadLevel(u->LevelIndex());
    };
    // The rules sit on the "Game" object: authored there, or added when the template does not carry them.
    _play = _field->game->GetComponent<game::FieldPlay>();
    if (!_play) _play = &_field->game->AddComponent<game::FieldPlay>();
    // The context is moved away here, so each callback has to be set above this line.
    _play->Attach(*_field->manager, std::move(context));

    // The set-up of a loaded level lays its rows out synchronously up to its first frame wait; the layout is
    // brought up to date at once, so the pair search that follows measures the rows where they stand.
    // Subscribed after the field, so it runs after the field's own handler.
    _onLevelLoaded = bus->Subscribe<app::signals::GameplaySignal::LevelLoaded>([this, s = scene.get()] {
        // The signal may arrive when the field or its canvas is gone; then there is nothing to lay
        // out.
        if (!_field || !_field->canvas) return;
        if (auto* canvas = _field->canvas->GetComponent<engine::ui::Canvas>()) canvas->ApplyScreen();
        engine::ui::LayoutRebuilder::ForceRebuild(*s);
    });
}

}  // namespace tessaline::composition
