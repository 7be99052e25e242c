#pragma once
// Builds the play field in a scene: a camera-mode canvas at the 1080 x 1920 reference size, the "Game"
// object template with its field layouts, pools and line renderers, over the gameplay service of the field's
// container. Used by the game's composition, the headless screenshot and the field tests.
//
// The field's components and every tile the pools make are injected from one container, which serves the
// signal bus, GamePlayService (and IGamePlayService), the tile colours (GameplayWordConfig) and the field's
// collaborators: IFieldSave, IFieldRules, IFieldTutorial, IFieldFeatures and ITileServices;
// IPlusButtonService when bound. The game hands in its own container (FieldInstaller binds the
// collaborators); without one the field makes a container of least forms.
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "app/config/remote_configs.hpp"
#include "app/content/level_records.hpp"
#include "app/content/presentation_configs.hpp"
#include "engine/di/container.hpp"
#include "engine/scene/component_registry.hpp"
#include "engine/scene/scene.hpp"
#include "engine/signals/signal_bus.hpp"
#include "game/core/field/pool_templates.hpp"

namespace tessaline::engine::loop {
class FrameLoop;
}

namespace tessaline::game {

class GamePlayFieldManager;
class GamePlayService;
class LineRendererManager;

// Registers the field's and the tiles' components for templates.
void RegisterFieldComponents(engine::scene::ComponentRegistry& registry);

// The templates the field is built from: the "Game" object and the pools' rows and tiles.
struct FieldTemplates {
    std::shared_ptr<const engine::scene::ObjectTemplate> game;
    PoolTemplates pools;              // `instantiate` left empty
    std::vector<std::string> errors;  // one line per template that could not be read
    bool Complete() const;
};

// Reads and parses the field's templates from a content folder (empty: the source tree's). Any thread; the
// parser logs its own errors, the rest is left in `errors`.
FieldTemplates LoadFieldTemplates(const std::filesystem::path& contentDir = {});
// LoadFieldTemplates on a worker thread, for FieldSceneOptions::templates. Not valid when no thread could be
// started.
std::shared_future<FieldTemplates> PrefetchFieldTemplates(const std::filesystem::path& contentDir = {});

struct FieldSceneOptions {
    std::filesystem::path contentDir;  // empty: the source tree's content folder
    // The container the field is injected from (it must outlive the field). None: a container of least forms
    // the field keeps: the signal bus below, a gameplay service over the field's own level and colours, the
    // tile colours of contentDir, rules over `settings`, the tutorial flag `tutorialActive`, no save, no
    // features, silent tiles.
    engine::di::Container* container = nullptr;
    // Without a container: bindings of the caller's own forms over the least forms (a sub-container whose
    // bindings win), made before the field is built.
    std::function<void(engine::di::Container&)> bind;
    app::config::GeneralSettingsConfig settings;
    bool tutorialActive = false;
    std::shared_ptr<engine::signals::SignalBus> signalBus;  // empty: a new bus with every signal declared
    // Called on the "Game" object before its components are enabled, after the field's own injection (the
    // plus button gets the bus and the field's service only): injects the views' game services (player save,
    // level loader, plus-button rules) into PlusButtonView, LevelNumberPresenter and the like.
    std::function<void(engine::scene::SceneObject& game)> injectViews;
    // Templates parsed ahead (PrefetchFieldTemplates, from contentDir): used when they are ready by the time
    // the field is built; otherwise the field parses its own and never waits for them.
    std::shared_future<FieldTemplates> templates;
    // 0: the pools are filled while the field is built. n > 0: n rows and n tiles a frame from the next frame
    // on; a level laid out before they are full makes the tiles it still needs at once.
    int poolFillPerFrame = 0;
};

struct FieldScene {
    engine::scene::SceneObject* camera = nullptr;
    engine::scene::SceneObject* canvas = nullptr;
    engine::scene::SceneObject* game = nullptr;
    GamePlayFieldManager* manager = nullptr;
    LineRendererManager* lines = nullptr;
    std::shared_ptr<GamePlayService> service;
    std::shared_ptr<engine::signals::SignalBus> signalBus;
    // The least forms' live values (edits are seen at the next read); unused with a given container.
    std::shared_ptr<app::config::GeneralSettingsConfig> settings;
    std::shared_ptr<bool> tutorialActive;
    levels::LevelInfoPtr level;
    std::shared_ptr<app::content::GameplayWordConfig> wordConfig;
    std::shared_ptr<app::content::ColorCategoryConfig> colorConfig;  // the least forms' category colours
    // The container the field was injected from (the given one, or the field's own).
    engine::di::Container* container = nullptr;
    std::unique_ptr<engine::di::Container> leastForms, ownForms;

    // Fires GameplaySignal.LevelLoaded for the level (the field lays it out).
    void Load(levels::LevelInfoPtr levelInfo);
};

// Null (logged) when a template cannot be read.
std::unique_ptr<FieldScene> BuildFieldScene(engine::scene::Scene& scene, FieldSceneOptions options);

// For `--screenshot F --level N`: lays out the authored default level at index `levelIndex` (generated when
// the index is past the authored list) in the scene, runs the frames the set-up needs on `loop` and answers
// the scene root of the field (null when the level or templates cannot be had). The scene's window size is
// left to the caller (SaveScreenshot sets it).
engine::scene::SceneObject* BuildFieldSceneForScreenshot(engine::scene::Scene& scene, engine::loop::FrameLoop& loop,
                                                         int levelIndex, const std::filesystem::path& contentDir = {});

}  // namespace tessaline::game
