#include "composition/game_object_templates.hpp"

#include "app/save/user.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "app/states/i_screen_flow.hpp"
#include "screens/debug_tools.hpp"
#include "debug/levels_auto_test.hpp"
#include "engine/scene/scene.hpp"
#include "engine/signals/signal_bus.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/layout_rebuilder.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"
#include "foundation/utils/di/template_instantiation.hpp"
#include "game/core/field/category_chip_phases.hpp"
#include "game/core/field/field_play.hpp"
#include "game/core/field/game_play_field_manager.hpp"
#include "game/core/field/game_play_service.hpp"
#include "game/core/field/lives.hpp"
#include "game/core/field/plus_button_view.hpp"
#include "game/core/levels/level_loader.hpp"
#include "game/core/views/background.hpp"
#include "game/core/views/level_number_presenter.hpp"
#include "game/presentation/gameplay_canvas.hpp"

namespace tessaline::composition {

namespace {
namespace di = engine::di;
using foundation::logging::LogManager;

auto Log() { return LogManager::GetLogger("GameObjectTemplates"); }

// Rows and tiles the field's pools make per frame after the build (about 0.2 ms in a release build).
constexpr int kPoolFillPerFrame = 4;

}  // namespace

GameObjectTemplates::GameObjectTemplates(di::Container& container, std::filesystem::path contentRoot)
    : _container(container),
      _contentRoot(std::move(contentRoot)),
      _fieldTemplates(game::PrefetchFieldTemplates(_contentRoot)) {}

GameObjectTemplates::~GameObjectTemplates() {
    _onLevelLoaded.Unsubscribe();
    // The field and its pools are injected from this container: nothing of it outlives the container.
    if (_field && _scene) {
        if (_field->canvas) _scene->DestroyImmediate(*_field->canvas);
        if (_field->camera) _scene->DestroyImmediate(*_field->camera);
    }
}

game::GamePlayFieldManager* GameObjectTemplates::Manager() const { return _field ? _field->manager : nullptr; }

void GameObjectTemplates::Instantiate(const std::string& resourcePath) {
    if (resourcePath == "CustomIAPListener") {
        BuildFromResource(resourcePath);
        return;
    }
    if (resourcePath != "Game") {
        foundation::logging::LogWarning(Log(), "No built-in template {0} in this game; nothing was instantiated",
                                        resourcePath);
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

void GameObjectTemplates::BuildFromResource(const std::string& resourcePath) {
    auto scene = _container.TryResolve<engine::scene::Scene>();
    if (!scene) {
        foundation::logging::LogDebug(Log(), "No scene is bound; {0} is not built", resourcePath);
        return;
    }
    const auto file = _contentRoot / "resources" / (resourcePath + ".json");
    std::string error;
    std::shared_ptr<const engine::scene::ObjectTemplate> prototype;
    try {
        prototype = engine::scene::ObjectTemplate::LoadFile(file.string(), &error);
    } catch (const std::exception& e) {
        error = e.what();
    }
    if (!prototype) {
        foundation::logging::LogError(Log(), "The template {0} cannot be read: {1}", file.string(), error);
        return;
    }
    try {
        foundation::utils::di::InstantiateTemplate(_container, *prototype);
    } catch (const std::exception& e) {
        foundation::logging::LogError(Log(), "The {0} object cannot be built: {1}", resourcePath, e.what());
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
    options.templates = _fieldTemplates;
    options.poolFillPerFrame = kPoolFillPerFrame;
    // The views take the game's own services (the save, the loader, the one gameplay service) before they
    // are enabled.
    options.injectViews = [this](engine::scene::SceneObject& root) {
        for (auto* view : root.GetComponentsInChildren<game::field::PlusButtonView>(true)) _container.Inject(*view);
        for (auto* label : root.GetComponentsInChildren<game::views::LevelNumberPresenter>(true))
            _container.Inject(*label);
        for (auto* background : root.GetComponentsInChildren<game::views::Background>(true))
            _container.Inject(*background);
    };
    _field = game::BuildFieldScene(*scene, options);
    _fieldTemplates = {};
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
    // The level auto-tester's small corner button beside the field, with the debug tools only (it clears the
    // player's level progress).
    auto debugTools = _container.TryResolve<screens::DebugTools>();
    if (_field->manager && debugTools && debugTools->enabled)
        debug::AttachLevelsAutoTest(*_field->canvas, *_field->manager, _container);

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
