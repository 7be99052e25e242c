#pragma once
// Builds the play field in a scene: a camera-mode canvas at the 1080 x 1920 reference size, the "Game"
// object template with its field layouts, pools and line renderers, and a GamePlayService over the scene's
// hit shapes. Used by the game's composition, the headless screenshot and the field tests.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/config/remote_configs.hpp"
#include "app/content/level_records.hpp"
#include "app/content/presentation_configs.hpp"
#include "engine/scene/component_registry.hpp"
#include "engine/scene/scene.hpp"
#include "engine/signals/signal_bus.hpp"

namespace tessaline::engine::loop {
class FrameLoop;
}

namespace tessaline::game {

class GamePlayFieldManager;
class GamePlayService;
class LineRendererManager;
struct FieldManagerContext;

// Registers the field's and the tiles' components for templates.
void RegisterFieldComponents(engine::scene::ComponentRegistry& registry);

struct FieldSceneOptions {
    std::filesystem::path contentDir;  // empty: the source tree's content folder
    app::config::GeneralSettingsConfig settings;
    bool tutorialActive = false;
    std::shared_ptr<engine::signals::SignalBus> signalBus;  // empty: a new bus with every signal declared
    // Called with the manager's collaborators before they are injected; fills the game's services.
    std::function<void(FieldManagerContext&)> configure;
    // Called on the "Game" object before its components are enabled, after the field's own hand-ins (the
    // plus button gets the bus and the field's service only): injects the views' game services (player save,
    // level loader, plus-button rules) into PlusButtonView, LevelNumberPresenter and the like.
    std::function<void(engine::scene::SceneObject& game)> injectViews;
};

struct FieldScene {
    engine::scene::SceneObject* camera = nullptr;
    engine::scene::SceneObject* canvas = nullptr;
    engine::scene::SceneObject* game = nullptr;
    GamePlayFieldManager* manager = nullptr;
    LineRendererManager* lines = nullptr;
    std::shared_ptr<GamePlayService> service;
    std::shared_ptr<engine::signals::SignalBus> signalBus;
    std::shared_ptr<app::config::GeneralSettingsConfig> settings;  // live: edits are seen at the next read
    std::shared_ptr<bool> tutorialActive;
    levels::LevelInfoPtr level;
    std::shared_ptr<app::content::GameplayWordConfig> wordConfig;
    std::shared_ptr<app::content::ColorCategoryConfig> colorConfig;

    // Fires GameplaySignal.LevelLoaded for the level (the field lays it out).
    void Load(levels::LevelInfoPtr levelInfo);
};

// Null (logged) when a template cannot be read.
std::unique_ptr<FieldScene> BuildFieldScene(engine::scene::Scene& scene, FieldSceneOptions options);

// For `--screenshot F --level N`: lays out the authored default level at index `levelIndex` (generated when
// the index is past the authored list) in the scene, runs the frames the set-up needs on `loop` and answers
// the scene root of the field (null when the level or templates cannot be had). The scene's window size is
// left to the caller (SaveScreenshot sets it).
engine::scene::SceneObject* BuildFieldSceneForScreenshot(engine::scene::Scene& scene,
                                                         engine::loop::FrameLoop& loop, int levelIndex,
                                                         const std::filesystem::path& contentDir = {});

}  // namespace tessaline::game
