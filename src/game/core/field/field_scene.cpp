/*
 * Loads the play field's templates and colours, builds the field under a new canvas and starts
 * levels on it. BuildFieldScene settles the container first, then takes templates parsed ahead or
 * parses them itself, creates camera and canvas, instantiates the "Game" object with injection,
 * and last hands the templates to the pools. Load then stores a level and fires it over the shared
 * signal bus, which is how the field hears of it. The screenshot path runs the same build and
 * load, then drives frames and leaves the canvas owning the field.
 */
#include "game/core/field/field_scene.hpp"

#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

#include <fmt/format.h>

#include "app/content/level_database.hpp"
#include "app/content/level_log.hpp"
#include "app/content/pattern_database.hpp"
#include "app/content/quote_database.hpp"
#include "app/content/word_database.hpp"
#include "app/signals/feature_signals.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "app/signals/signal_bus_installer.hpp"
#include "engine/anim/animation_component.hpp"
#include "engine/loop/frame_loop.hpp"
#include "engine/scene/rect_transform.hpp"
#include "engine/scene/template_instantiator.hpp"
#include "engine/signals/signal_declarations.hpp"
#include "engine/ui/camera.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/engine_components.hpp"
#include "engine/ui/layout_rebuilder.hpp"
#include "game/core/field/game_field.hpp"
#include "game/core/field/game_field_logic.hpp"
#include "game/core/field/game_play_field_manager.hpp"
#include "game/core/field/game_play_service.hpp"
#include "game/core/field/i_field_features.hpp"
#include "game/core/field/i_field_rules.hpp"
#include "game/core/field/i_field_save.hpp"
#include "game/core/field/i_field_tutorial.hpp"
#include "game/core/field/i_tile_services.hpp"
#include "game/core/field/line_renderer_manager.hpp"
#include "game/core/field/plus_button_view.hpp"
#include "game/core/indication/blocked_ui.hpp"
#include "game/core/field/row.hpp"
#include "game/core/field/row_pool.hpp"
#include "game/core/field/word_pool.hpp"
#include "game/core/levels/level_file.hpp"
#include "game/core/levels/level_generator.hpp"
#include "game/core/wiring/game_core_installer.hpp"
#include "game/core/levels/pattern_generator.hpp"
#include "game/core/views/background.hpp"
#include "game/core/views/level_number_presenter.hpp"
#include "game/core/views/paginator.hpp"
#include "game/core/views/platform_specific_text.hpp"
#include "game/core/views/rotate_forever.hpp"
#include "game/core/words/event_resource_component.hpp"
#include "game/core/words/flow_layout_group.hpp"
#include "game/core/words/garbage_word_presenter.hpp"
#include "game/core/words/group_state.hpp"
#include "game/core/words/presenter.hpp"
#include "game/core/words/quote_word_presenter.hpp"
#include "tessaline_source_dir.hpp"

namespace tessaline::game {

namespace {
const levels::LevelLog kLog("FieldScene");

std::filesystem::path ContentDir(const std::filesystem::path& given) {
    return given.empty() ? std::filesystem::path(TESSALINE_SOURCE_DIR) / "content" : given;
}

// Never answers null. A file that can't be opened gives the fallback silently, while one that
// opens but doesn't parse is logged first. The fallback is moved at most once, because each path
// that uses it returns.
template <class T>
std::shared_ptr<T> ReadAsset(const std::filesystem::path& path, T fallback) {
    std::ifstream in(path);
    if (!in) return std::make_shared<T>(std::move(fallback));
    std::stringstream ss;
    ss << in.rdbuf();
    std::string error;
    auto v = app::content::ReadConfigAsset<T>(ss.str(), &error);
    if (!v) {
        kLog.Error("{} unreadable: {}", path.string(), error);
        return std::make_shared<T>(std::move(fallback));
    }
    return std::make_shared<T>(std::move(*v));
}

// Keeps a screenshot field's collaborators alive as long as its canvas.
class FieldSceneOwner : public engine::scene::Component {
public:
    // FieldScene refers to its canvas, camera and game by raw pointer, so the canvas owning the
    // field through this component makes no ownership cycle.
    std::unique_ptr<FieldScene> field;
};

// Built once, at the first call, and then shared by the "Game" object and every row or tile the
// pools make, so both see the same component types.
engine::scene::ComponentRegistry& Registry() {
    static engine::scene::ComponentRegistry registry = [] {
        engine::scene::ComponentRegistry r;
        engine::ui::RegisterEngineComponents(r);
        engine::anim::RegisterAnimationComponents(r);
        RegisterFieldComponents(r);
        return r;
    }();
    return registry;
}
}  // namespace

// Registry() runs this after the engine's and the animation's own registrations. A new component
// type that the field's templates use has to be added here.
void RegisterFieldComponents(engine::scene::ComponentRegistry& r) {
    r.Register<WordPresenter>();
    r.Register<GarbageWordPresenter>();
    r.Register<QuoteWordPresenter>();
    r.Register<GroupStateView>();
    r.Register<GarbageGroupStateView>();
    r.Register<QuoteGroupStateView>();
    r.Register<QuoteGroupSubView>();
    r.Register<EventResourceComponent>();
    r.Register<indication::BlockedUI>();
    r.Register<Row>();
    r.Register<RowPool>();
    r.Register<WordPool>();
    r.Register<BaseGameField>();
    r.Register<GameFieldHandler>();
    r.Register<GameFieldLogic>();
    r.Register<GamePlayFieldManager>();
    r.Register<LineRendererManager>();
    r.Register<FlowLayoutGroup>();
    r.Register<field::PlusButtonView>();
    r.Register<views::LevelNumberPresenter>();
    r.Register<views::Background>();
    r.Register<views::Paginator>();
    r.Register<views::PlatformSpecificText>();
    r.Register<views::RotateForever>();
}

// Looks only at the seven template pointers, not at `errors`. One missing template, even a
// tutorial one, makes the set incomplete and stops the build.
bool FieldTemplates::Complete() const {
    return game && pools.row && pools.rowTutorial && pools.word && pools.wordTutorial && pools.quoteWord &&
           pools.garbageWord;
}

FieldTemplates LoadFieldTemplates(const std::filesystem::path& contentDir) {
    const auto content = ContentDir(contentDir);
    FieldTemplates out;
    // A failed load leaves a null pointer and an error line and the next one still runs, so one
    // pass reports every unreadable template: two bad files give two lines.
    auto load = [&](const std::filesystem::path& path, const std::string& label) {
        std::string error;
        auto t = engine::scene::ObjectTemplate::LoadFile(path.string(), &error);
        if (!t) out.errors.push_back(fmt::format("Template {} unreadable: {}", label, error));
        return t;
    };
    out.game = load(content / "resources" / "Game.json", "Game.json");
    const auto dir = content / "templates" / "game";
    out.pools.row = load(dir / "row.json", "row.json");
    out.pools.rowTutorial = load(dir / "row_tutorial.json", "row_tutorial.json");
    out.pools.word = load(dir / "word_tile.json", "word_tile.json");
    out.pools.wordTutorial = load(dir / "word_tile_tutorial.json", "word_tile_tutorial.json");
    out.pools.quoteWord = load(dir / "quote_tile.json", "quote_tile.json");
    out.pools.garbageWord = load(dir / "garbage_tile.json", "garbage_tile.json");
    return out;
}

// With launch::async the worker starts at once, and std::async throws system_error when it can't.
// The empty future returned then is not valid(), which BuildFieldScene checks before touching it.
// As with any future from std::async, dropping the last copy waits for the worker to finish.
std::shared_future<FieldTemplates> PrefetchFieldTemplates(const std::filesystem::path& contentDir) {
    try {
        // The path is captured by value because the worker may still run after the caller's
        // argument is gone.
        return std::async(std::launch::async, [contentDir] { return LoadFieldTemplates(contentDir); }).share();
    } catch (const std::system_error& e) {
        kLog.Warning("The field's templates are parsed when the field is built: {}", e.what());
        return {};
    }
}

void FieldScene::Load(levels::LevelInfoPtr levelInfo) {
    // Stored before the signal goes out, because the field's own gameplay service reads the level
    // through this member while the listeners run. It is a copy; the argument itself is moved into
    // the signal on the next line.
    level = levelInfo;
    signalBus->Fire(app::signals::GameplaySignal::LevelLoaded{std::move(levelInfo)});
    // The set-up runs synchronously up to its frame wait: lay the new rows out before the pair search.
    if (!canvas) return;
    // The same pair, in the same order, ends BuildFieldScene: the canvas takes the screen first,
    // then the scene is laid out within it.
    if (auto* c = canvas->GetComponent<engine::ui::Canvas>()) c->ApplyScreen();
    engine::ui::LayoutRebuilder::ForceRebuild(canvas->GetScene());
}

namespace {
// The least forms of a field without a game around it, over the field's own live values.
void BindLeastForms(engine::di::Container& c, FieldScene& field) {
    // The field's bus, service, word colours, settings and tutorial flag must be set before this
    // call, since the bindings are made from what these members hold now. The category colours are
    // not bound; they reach the field through the service alone.
    c.Bind<engine::signals::SignalBus>().FromInstance(field.signalBus);
    // One service object stands behind both the class and its interface, so whoever asks for
    // either shares the same state.
    c.Bind<GamePlayService, IGamePlayService>().FromInstance(field.service);
    c.Bind<app::content::GameplayWordConfig>().FromInstance(field.wordConfig);
    c.Bind<field::IFieldRules>().FromInstance(std::make_shared<field::FixedFieldRules>(field.settings));
    c.Bind<field::IFieldTutorial>().FromInstance(std::make_shared<field::FixedFieldTutorial>(field.tutorialActive));
    c.Bind<field::IFieldSave>().FromInstance(std::make_shared<field::NoFieldSave>());
    c.Bind<field::IFieldFeatures>().FromInstance(std::make_shared<field::NoFieldFeatures>());
    c.Bind<field::ITileServices>().FromInstance(std::make_shared<field::NoTileServices>());
    c.Bind<field::IPlusButtonService>().FromInstance(std::make_shared<field::NoPlusButtonService>());
}

// Injects the tiles of a new pool instance (rows take the tutorial from the field when laid out).
void InjectPooled(engine::scene::SceneObject& root, engine::di::Container& container) {
    for (auto* tile : root.GetComponentsInChildren<Presenter>(true)) container.Inject(*tile);
}
}  // namespace

// Answers null before anything is created in the scene, so a failed build leaves the scene as it
// was. The steps after the template check depend on their order: the canvas is the parent of the
// game object, and the pools are found through its manager.
std::unique_ptr<FieldScene> BuildFieldScene(engine::scene::Scene& scene, FieldSceneOptions options) {
    const auto content = ContentDir(options.contentDir);
    auto field = std::make_unique<FieldScene>();
    // With a given container the options `bind`, `signalBus`, `settings` and `tutorialActive` are
    // ignored, and the field's `settings`, `tutorialActive`, `colorConfig` and `leastForms` stay
    // null. Code that reads those members has to allow for that.
    if (options.container) {
        field->container = options.container;
        field->signalBus = field->container->Resolve<engine::signals::SignalBus>();
        field->service = field->container->Resolve<GamePlayService>();
        field->wordConfig = field->container->Resolve<app::content::GameplayWordConfig>();
    } else {
        field->signalBus = options.signalBus;
        // A bus handed in is used as it is: declaring its signals is left to the caller.
        if (!field->signalBus) {
            // The signals of the layers the field is made of.
            field->signalBus = std::make_shared<engine::signals::SignalBus>();
            engine::signals::SignalDeclarations declarations;
            app::signals::SignalBusInstaller::DeclareSignals(declarations, "BuildFieldScene");
            wiring::GameCoreInstaller::DeclareSignals(declarations, "BuildFieldScene");
            declarations.DeclareInto(*field->signalBus);
        }
        // A copy on the heap: later edits through field->settings reach the rules, but edits to
        // the caller's options don't. The tutorial flag on the next line works the same way.
        field->settings = std::make_shared<app::config::GeneralSettingsConfig>(options.settings);
        field->tutorialActive = std::make_shared<bool>(options.tutorialActive);
        field->wordConfig =
            ReadAsset(content / "config" / "gameplay_word_config.json", app::content::GameplayWordConfig{});
        field->colorConfig =
            ReadAsset(content / "config" / "color_category_config.json", app::content::ColorCategoryConfig{});
        // The service asks for the level at each use, so it follows every Load. The captured
        // pointer stays good when the unique_ptr is moved, since the FieldScene itself doesn't
        // move, but the service must not ask for the level after the field is destroyed.
        field->service = std::make_shared<GamePlayService>(GamePlayServiceContext{
            field->signalBus, [f = field.get()] { return f->level; }, {}, field->colorConfig, {}});
        field->leastForms = std::make_unique<engine::di::Container>();
        BindLeastForms(*field->leastForms, *field);
        field->container = field->leastForms.get();
        if (options.bind) {
            // The sub-container rests on leastForms, so it must go first. It does, because
            // FieldScene declares ownForms after leastForms and members are destroyed in reverse
            // order.
            field->ownForms = field->leastForms->CreateSubContainer();
            options.bind(*field->ownForms);
            field->container = field->ownForms.get();
        }
    }
    auto& container = *field->container;

    std::optional<FieldTemplates> parsed;
    // Waiting zero seconds only polls, so a worker still parsing is passed over. valid() has to
    // come first, as wait_for on an empty future is undefined.
    if (options.templates.valid() && options.templates.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        try {
            // get() rethrows what the worker threw, hence the catch. It gives a reference to the
            // shared result, which is copied here, so the same prefetch can serve another build.
            parsed = options.templates.get();
        } catch (const std::exception& e) {
            kLog.Warning("The field's templates parsed ahead failed ({}); parsing them again", e.what());
        }
    }
    // Reached with no prefetch, an unfinished one or one that threw. A prefetch that finished with
    // templates missing is not parsed again: its errors are logged and the build fails below.
    if (!parsed) parsed = LoadFieldTemplates(content);
    for (const auto& line : parsed->errors) kLog.Error("{}", line);
    if (!parsed->Complete()) {
        kLog.Error("The play field cannot be built: {}", parsed->errors.empty() ? "" : parsed->errors.back());
        return nullptr;
    }
    auto gameTmpl = parsed->game;
    // A copy, because the prefetched set comes without `instantiate`, which is filled in below for
    // this scene and container.
    PoolTemplates templates = parsed->pools;

    auto& cameraObject = scene.CreateObject("MainCamera");
    auto& camera = cameraObject.AddComponent<engine::ui::Camera>();
    camera.orthographicSize = 5.f;
    camera.isMain = true;
    auto& canvasObject = scene.CreateObject("FieldCanvas");
    auto& canvas = canvasObject.AddComponent<engine::ui::Canvas>();
    canvas.renderMode = engine::ui::Canvas::RenderMode::Camera;
    canvas.worldCamera = engine::scene::ObjectPtr<engine::ui::Camera>(&camera);
    field->canvas = &canvasObject;
    field->camera = &cameraObject;

    const engine::scene::TemplateInstantiator instantiator(Registry());
    // The callback injects the components while the object is being made, before they are enabled.
    // The manager is looked for on the root only, the others in the whole tree.
    auto& game = instantiator.Instantiate(*gameTmpl, scene, &canvasObject, [&](engine::scene::SceneObject& root) {
        if (auto* m = root.GetComponent<GamePlayFieldManager>()) container.Inject(*m);
        for (auto* l : root.GetComponentsInChildren<LineRendererManager>(true)) container.Inject(*l);
        // The logic components get the bus directly, not through the container.
        for (auto* g : root.GetComponentsInChildren<GameFieldLogic>(true)) g->SetSignalBus(field->signalBus);
        // The plus button follows the field's signals; the player save is the game's to hand in.
        for (auto* v : root.GetComponentsInChildren<field::PlusButtonView>(true))
            v->Inject(nullptr, field->signalBus, nullptr, field->service, nullptr);
        if (options.injectViews) options.injectViews(root);
    });
    // The manager or the lines are null when the template has no such component, which is why the
    // pool set-up below tests the manager and each pool.
    field->game = &game;
    field->manager = game.GetComponent<GamePlayFieldManager>();
    field->lines = game.GetComponentInChildren<LineRendererManager>(true);
    // The pools may call this long after the build has returned, when they fill over several
    // frames. Both captures refer to the scene and the container themselves, not to locals of this
    // function, so these two have to outlive the pools.
    templates.instantiate = [&scene, &container](const engine::scene::ObjectTemplate& t,
                                                 engine::scene::SceneObject& parent) -> engine::scene::SceneObject& {
        return engine::scene::TemplateInstantiator(Registry())
            .Instantiate(t, scene, &parent,
                         [&container](engine::scene::SceneObject& root) { InjectPooled(root, container); });
    };
    // Must follow the assignment of `instantiate`: with poolFillPerFrame at 0 the pools are filled
    // during the build and need it at once.
    if (field->manager && field->manager->rowPool)
        field->manager->rowPool->Configure(templates, options.poolFillPerFrame);
    if (field->manager && field->manager->wordPool)
        field->manager->wordPool->Configure(templates, options.poolFillPerFrame);
    field->service->SetScene(scene);
    canvas.ApplyScreen();
    engine::ui::LayoutRebuilder::ForceRebuild(scene);
    return field;
}

// Takes an authored level or generates one, builds a field of least forms around it and runs it
// until it can be shown. Failures before the build, and a failed build, answer null without adding
// to the scene.
engine::scene::SceneObject* BuildFieldSceneForScreenshot(engine::scene::Scene& scene, engine::loop::FrameLoop& loop,
                                                         int levelIndex, const std::filesystem::path& contentDir) {
    const auto content = ContentDir(contentDir);
    const auto dir = content / "levels";
    std::string error;
    auto levels = configs::SOLevels::LoadFile(dir / "levels.json", &error);
    if (!levels) {
        kLog.Error("levels.json unreadable: {}", error);
        return nullptr;
    }
    levels::LevelInfoPtr level;
    // With 20 authored levels, indexes 0 to 19 take this branch; 20 and -1 are both generated. The
    // authored level is copied, so the field doesn't share the loaded list's object.
    if (levelIndex >= 0 && levelIndex < static_cast<int>(levels->defaultLevels.size())) {
        level = std::make_shared<levels::LevelInfo>(*levels->defaultLevels[static_cast<size_t>(levelIndex)]);
    } else {
        auto words = configs::SOWordDatabase::LoadFile(dir / "word_database.json", &error);
        auto patterns = configs::SOPatternDatabase::LoadFile(dir / "pattern_database.json", &error);
        auto quotes = configs::SOQuotesDatabase::LoadFile(dir / "quotes_database.json", &error);
        auto settings = levels::LevelGeneratorSettings::LoadFile(dir / "level_generator.json", &error);
        if (!words || !patterns || !quotes || !settings) {
            kLog.Error("Level generation content unreadable: {}", error);
            return nullptr;
        }
        auto soLevels = std::make_shared<configs::SOLevels>(*levels);
        levels::LevelGenerator generator(
            *settings,
            std::make_shared<levels::PatternGenerator>(std::make_shared<configs::SOPatternDatabase>(*patterns)),
            soLevels, std::make_shared<configs::SOWordDatabase>(*words),
            std::make_shared<configs::SOQuotesDatabase>(*quotes),
            std::make_shared<levels::LevelFile>(levels::LevelFile::InMemory()));
        // Seeding with the index makes a picture repeatable: index 25 gives seed 25 and the name
        // "screenshot-level-25" each time. A negative index wraps, so -1 becomes 4294967295.
        generator.SetRandomSeed(static_cast<std::uint32_t>(levelIndex));
        level = generator.GenerateLevel("screenshot-level-" + std::to_string(levelIndex), false);
    }
    if (!level) return nullptr;
    // No container and no view injection: the plus button keeps the null services given to it in
    // the build. The pool fill stays at 0, so the pools are full before the level is loaded.
    FieldSceneOptions options;
    options.contentDir = content;
    options.settings.new_control_logic = true;
    options.settings.game_field = true;
    auto built = BuildFieldScene(scene, options);
    if (!built) return nullptr;
    // Taken before the unique_ptr is moved into the owner component on the next line; `built` is
    // empty after that.
    FieldScene* field = built.get();
    field->canvas->AddComponent<FieldSceneOwner>().field = std::move(built);
    // This only starts the set-up, which goes on over the frames run below. At 60 frames a second
    // those 100 frames last about 1.67 s, just longer than the fade-in.
    field->Load(level);
    // What the plus-button rules show at a level's start: every batch left.
    field->signalBus->Fire(app::signals::PlusButtonSignal::PlusButtonUpdateView{true, level->WordsPlus()});
    // The set-up's frames and the tiles' fade-in (1.5 s).
    for (int i = 0; i < 100; ++i) loop.RunFrame();
    // Lays the scene out once more, so that what changed during the frames is in the picture.
    engine::ui::LayoutRebuilder::ForceRebuild(scene);
    // The canvas owns the field by now, so the caller has nothing else to keep alive.
    return field->canvas;
}

}  // namespace tessaline::game
