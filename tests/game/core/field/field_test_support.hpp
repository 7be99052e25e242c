#pragma once
// A headless play field: the engine driver's frame loop, a scene laid out each frame and the field built from
// the shipped templates; helpers for hand-made levels.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/signals/feature_signals.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "engine/render/scene_frame_driver.hpp"
#include "engine/scene/scene.hpp"
#include "game/core/field/field_scene.hpp"
#include "game/core/field/game_play_field_manager.hpp"
#include "game/core/field/game_play_service.hpp"
#include "game/core/field/row.hpp"
#include "game/core/words/presenter.hpp"
#include "support/engine/engine_driver.hpp"

namespace tessaline::game::test {

// A level of one word group: each category with its words; the seed lists the words in `order`
// (default: category by category).
inline levels::LevelInfoPtr MakeLevel(const std::vector<std::pair<std::string, std::vector<std::string>>>& categories,
                                      int columns, int wordsOnStart, int wordsPerPlus = 4,
                                      std::vector<std::string> order = {}) {
    auto level = std::make_shared<levels::LevelInfo>("hand-made");
    std::vector<levels::Category> cats;
    // A trash-can key ("lidTrashCan") is listed in its category without the marker.
    for (const auto& [name, words] : categories) {
        std::vector<std::string> listed;
        for (auto w : words) listed.push_back(RemoveAll(w, kTrashCanMarker));
        cats.emplace_back("g", "1", name, listed);
    }
    if (order.empty())
        for (const auto& [name, words] : categories) order.insert(order.end(), words.begin(), words.end());
    const int total = static_cast<int>(order.size());
    const int plus = wordsPerPlus > 0 ? std::max(0, (total - wordsOnStart + wordsPerPlus - 1) / wordsPerPlus) : 0;
    level->LevelInfoInitialize({levels::WordGroup("group", cats)}, wordsPerPlus, plus, wordsOnStart, columns, 10, 1,
                               levels::LevelType::Default);
    level->AddSeed(levels::Seed(1, order));
    return level;
}

class FieldFixture : public ::testing::Test {
protected:
    void Build(bool newControlLogic, bool tutorial = false) {
        // One field per scene: a rebuilt field replaces the previous one.
        frames.reset();
        if (field) {
            scene.DestroyImmediate(*field->canvas);
            scene.DestroyImmediate(*field->camera);
            field.reset();
        }
        FieldSceneOptions options;
        options.settings.new_control_logic = newControlLogic;
        options.tutorialActive = tutorial;
        options.injectViews = injectViews;
        options.bind = bind;
        options.poolFillPerFrame = poolFillPerFrame;
        field = BuildFieldScene(scene, options);
        ASSERT_NE(field, nullptr);
        frames = std::make_unique<engine::render::SceneFrameDriver>(driver.Loop(), scene);
    }
    void Load(levels::LevelInfoPtr level, int frameCount = 3) {
        field->Load(std::move(level));
        driver.RunFrames(frameCount);
    }
    GamePlayFieldManager& Manager() { return *field->manager; }
    GamePlayService& Service() { return *field->service; }
    std::vector<std::string> Words(const std::vector<Presenter*>& tiles) const {
        std::vector<std::string> out;
        for (auto* t : tiles) out.push_back(t->Word);
        return out;
    }
    Presenter* Tile(const std::string& word) {
        for (auto* t : Manager().AllWordPresenters())
            if (t->Word == word) return t;
        return nullptr;
    }
    std::vector<std::string> PairKeys() {
        std::vector<std::string> keys;
        for (const auto& [k, v] : Service().AllMatchingWords()) keys.push_back(k);
        return keys;
    }

    testing::EngineDriver driver;
    engine::scene::Scene scene;
    std::function<void(engine::scene::SceneObject&)> injectViews;  // handed to BuildFieldScene
    std::function<void(engine::di::Container&)> bind;              // the test's forms over the least forms
    int poolFillPerFrame = 0;                                      // handed to BuildFieldScene
    std::unique_ptr<FieldScene> field;
    std::unique_ptr<engine::render::SceneFrameDriver> frames;
};

}  // namespace tessaline::game::test
