#include "composition/gameplay_installer.hpp"

#include <fstream>
#include <sstream>

#include "app/content/presentation_configs.hpp"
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
#include "game/core/field/field_installer.hpp"
#include "game/core/field/field_play.hpp"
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
    std::ifstream in(path);
    if (!in) {
        foundation::logging::LogError(Log(), "{0} is missing; its defaults are used", path.string());
        return std::make_shared<T>();
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    auto value = app::content::ReadConfigAsset<T>(text.str(), &error);
    if (!value) {
        foundation::logging::LogError(Log(), "{0} unreadable ({1}); its defaults are used", path.string(),
                                      error);
        return std::make_shared<T>();
    }
    return std::make_shared<T>(std::move(*value));
}

}  // namespace

void GameplayInstaller::InstallBindings(di::Container& c) {
    const auto config = _environment.contentRoot / "config";

    c.Bind<app::content::ComboSettings>().FromInstance(
        ReadContentConfig<app::content::ComboSettings>(config / "combo_settings.json"));
    c.Bind<game::score::ScoreService, app::services::score::IScoreService>()
        .To<game::score::ScoreService>()
        .AsSingle();
    c.Bind<game::score::ComboService, app::services::score::IComboService>()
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
    // The field's save, rules, tutorial, features and tile look-ups.
    c.Install<game::field::FieldInstaller>();

    auto colors = ReadContentConfig<app::content::ColorCategoryConfig>(config / "color_category_config.json");
    c.Bind<game::GamePlayService, game::IGamePlayService>()
        .FromMethod([colors](di::InjectContext& ctx) {
            auto& container = ctx.container;
            auto user = container.Resolve<app::save::User>();
            auto loader = container.Resolve<levels::ILevelLoader>();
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
                return u && u->HasLevelProgress() ? u->LevelProgress() : nullptr;
            };
            context.colorCategoryConfig = colors;
            context.onSkipTutorial = [weakUser] {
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
            auto* manager = ctx.container.Resolve<GameObjectTemplates>()->Manager();
            return manager ? manager->Handle() : nullptr;
        });
}

// ---- the "Game" object ----------------------------------------------------------------------------------

GameObjectTemplates::GameObjectTemplates(di::Container& container, std::filesystem::path contentRoot)
    : _container(container), _contentRoot(std::move(contentRoot)) {}

GameObjectTemplates::~GameObjectTemplates() {
    _onLevelLoaded.Unsubscribe();
    // The field and its pools are injected from this container: nothing of it outlives the container.
    if (_field && _scene) {
        if (_field->canvas) _scene->DestroyImmediate(*_field->canvas);
        if (_field->camera) _scene->DestroyImmediate(*_field->camera);
    }
}

game::GamePlayFieldManager* GameObjectTemplates::Manager() const {
    return _field ? _field->manager : nullptr;
}

void GameObjectTemplates::Instantiate(const std::string& resourcePath) {
    if (resourcePath != "Game") {
        foundation::logging::LogDebug(Log(), "Instantiated built-in template {0}", resourcePath);
        return;
    }
    if (_field) {
        foundation::logging::LogWarning(Log(), "The Game object exists already; not built again");
        return;
    }
    try {
        BuildGame();
    } catch (const std::exception& e) {
        foundation::logging::LogError(Log(), "The Game object cannot be built: {0}", e.what());
        _field.reset();
        _play = nullptr;
    }
}

void GameObjectTemplates::BuildGame() {
    auto scene = _container.TryResolve<engine::scene::Scene>();
    _scene = scene;
    if (!scene) {
        foundation::logging::LogDebug(Log(), "No scene is bound; the play field is not built");
        return;
    }
    auto bus = _container.Resolve<engine::signals::SignalBus>();

    game::FieldSceneOptions options;
    options.contentDir = _contentRoot;
    options.container = &_container;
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
    // The level auto-tester's small corner button beside the field.
    if (_field->manager) debug::AttachLevelsAutoTest(*_field->canvas, *_field->manager, _container);

    // The rules sit on the "Game" object: authored there, or added when the template does not carry them.
    _play = _field->game->GetComponent<game::FieldPlay>();
    if (!_play) _play = &_field->game->AddComponent<game::FieldPlay>();
    _container.Inject(*_play);
    _play->Attach(*_field->manager);

    // The set-up of a loaded level lays its rows out synchronously up to its first frame wait; the layout is
    // brought up to date at once, so the pair search that follows measures the rows where they stand.
    // Subscribed after the field, so it runs after the field's own handler.
    _onLevelLoaded = bus->Subscribe<app::signals::GameplaySignal::LevelLoaded>([this, s = scene.get()] {
        if (!_field || !_field->canvas) return;
        if (auto* canvas = _field->canvas->GetComponent<engine::ui::Canvas>()) canvas->ApplyScreen();
        engine::ui::LayoutRebuilder::ForceRebuild(*s);
    });
}

}  // namespace tessaline::composition
