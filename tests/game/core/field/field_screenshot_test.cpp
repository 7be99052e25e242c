// The debug screenshot's field: a laid-out level with labelled tiles, drawn headless.
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/render/screenshot.hpp"
#include "engine/scene/scene.hpp"
#include "game/core/field/field_scene.hpp"
#include "game/core/field/plus_button_view.hpp"
#include "game/core/words/presenter.hpp"
#include "support/engine/engine_driver.hpp"

namespace tessaline::game {
namespace {

TEST(FieldScreenshotTest, LevelFiveIsLaidOutWithLabelledTilesAndDrawsToAPng) {
    testing::EngineDriver driver;
    engine::scene::Scene scene;
    auto* root = BuildFieldSceneForScreenshot(scene, driver.Loop(), 5);
    ASSERT_NE(root, nullptr);
    // Counted because the loop would pass on a field with no tiles at all.
    int shown = 0;
    for (auto* p : root->GetComponentsInChildren<Presenter>()) {
        EXPECT_FALSE(p->LocalizedWord().empty());
        ++shown;
    }
    // A lower bound, so the level may show more tiles without breaking the test.
    EXPECT_GE(shown, 8);
    // The plus button shows the batches left.
    auto* plus = root->GetComponentInChildren<field::PlusButtonView>(true);
    ASSERT_NE(plus, nullptr);
    ASSERT_EQ(plus->plusCount.size(), 1u);
    EXPECT_FALSE(plus->plusCount[0]->GetText().empty());
    ASSERT_NE(plus->enableState, nullptr);
    EXPECT_TRUE(plus->enableState->IsActiveInHierarchy());
    // The process id keeps test runs going on at the same time from writing to the same file.
    const auto path =
        std::filesystem::temp_directory_path() / ("tessaline-field-" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(engine::render::SaveScreenshot(scene, path.string(), 540, 960));
    // A size floor only rules out an empty or stub file; it says nothing about what was drawn.
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
    // Set the variable to a path to look at the picture. The copy is made before the temporary
    // file is removed, and replaces one left by an earlier run.
    if (const char* keep = std::getenv("TESSALINE_KEEP_FIELD_PNG"))
        std::filesystem::copy_file(path, keep, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace tessaline::game
