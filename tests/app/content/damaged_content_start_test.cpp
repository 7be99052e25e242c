// The whole game (the game's installers, the real screens) starts over a copy of the shipped content with one
// file damaged: the damage is logged naming the file, and a returning player still reaches the main menu.

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "app/config/test_log_capture.hpp"
#include "app/states/app_state_machine.hpp"
#include "app/states/menu_states.hpp"
#include "support/app/app_context_fixture.hpp"
#include "support/engine/spdlog_capture.hpp"
#include "tessaline_source_dir.hpp"

namespace tessaline::app::content {
namespace {

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Replaces the first `from` in the file by `to`; fails the test when the file does not hold it.
void Damage(const std::filesystem::path& file, const std::string& from, const std::string& to) {
    std::string text = ReadText(file);
    auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from << " is not in " << file;
    text.replace(at, from.size(), to);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

TEST(DamagedContent, EachDamagedFileIsReportedAndTheMenuIsReached) {
    struct Case {
        const char* name;
        const char* file;  // under content/
        std::string from, to;
        const char* logged;  // part of the line that reports it
    } cases[] = {
        {"locale name is a number", "localization/locales.json", R"x("name": "English (en)")x", R"("name": 5)",
         "member \"name\" is number"},
        {"locales list is garbage", "localization/locales.json", "{", "#", "locales.json is missing or malformed"},
        {"catalog entry type is a number", "catalog.json",
         R"("Game/WordTile": {"file": "templates/game/word_tile.json", "type": "template")",
         R"("Game/WordTile": {"file": "templates/game/word_tile.json", "type": 5)", "member \"type\" is number"},
        {"catalog labels is a text", "catalog.json",
         R"("Configs/AppConfig": {"file": "config/app_config.json", "type": "json", "labels": ["config"])",
         R"("Configs/AppConfig": {"file": "config/app_config.json", "type": "json", "labels": "config")",
         "member \"labels\" is string"},
        {"catalog is garbage", "catalog.json", "{", "[", "Content catalog is not valid JSON"},
        {"config asset member of the wrong type", "config/combo_settings.json", "\"comboColors\"",
         "\"comboColors\": 5, \"unused\"", "combo_settings.json"},
        {"built-in remote settings member of the wrong type", "config/default_remote_configs.json",
         "\"reveal_word_group_hint_initial\": 3", "\"reveal_word_group_hint_initial\": \"3\"",
         "reveal_word_group_hint_initial"},
        {"level list member of the wrong type", "levels/levels.json", "\"columnGrid\": 4", "\"columnGrid\": \"4\"",
         "columnGrid: expected an integer, found string"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tests::LogCapture log;
        testing::SpdlogCapture engineLog;  // the engine's readers log below the log manager
        testing::ScratchFolder content;
        std::filesystem::copy(std::filesystem::path(TESSALINE_SOURCE_DIR) / "content", content.Path(),
                              std::filesystem::copy_options::recursive);
        Damage(content.Path() / c.file, c.from, c.to);
        testing::AppContextFixture app;
        app.withPresentation = true;
        app.contentRoot = content.Path();
        app.store->SetString("user", R"({"tutorial_finished": true, "current_level_index": 3})");
        ASSERT_NO_THROW(app.Start());
        auto machine = app.Container().Resolve<states::AppStateMachine>();
        EXPECT_TRUE(app.Driver().RunUntil([&] { return machine->IsCurrent<states::MainMenuState>(); }, 900))
            << "start-up did not reach the main menu";
        bool logged = engineLog.HasLine(c.logged);
        for (const auto& line : log.Lines()) logged = logged || line.find(c.logged) != std::string::npos;
        EXPECT_TRUE(logged) << "no line names the damage: " << c.logged;
    }
}

}  // namespace
}  // namespace tessaline::app::content
