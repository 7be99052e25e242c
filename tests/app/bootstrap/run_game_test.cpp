#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app/bootstrap/run_game.hpp"
#include "composition/project_context.hpp"
#include "platform/storage/sqlite_key_value_store.hpp"
#include "support/app/app_context_fixture.hpp"

namespace tessaline::app::bootstrap {
namespace {

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(RunGame, HeadlessRunLogsTheStepsInOrderSendsAppLoginAndEntersTheMainMenu) {
    testing::ScratchFolder data;
    {
        platform::storage::SqliteKeyValueStore store(data.Path() / "prefs.sqlite");
        store.SetString("user", R"({"tutorial_finished": true})");
        store.Flush();
    }
    GameOptions options;
    options.dataDir = data.Path().string();
    options.headless = true;
    options.frames = 600;
    options.context = composition::ProjectContext::Create;
    ASSERT_EQ(RunGame(options), 0);

    const std::string log = ReadAll(data.Path() / "Current.log");
    std::size_t at = 0;
    for (const char* step : {"SessionState", "IapInitState", "SetupGameSettingsState", "GdprState",
                             "NotificationsInitState", "ParallelProcessorState", "AnalyticsStep",
                             "BackgroundProcessorState", "AdsInitState", "HapticState", "LevelLoaderState"}) {
        const auto found = log.find(std::string("Start-up step ") + step + " completed", at);
        ASSERT_NE(found, std::string::npos) << step;
        at = found;
    }
    EXPECT_NE(log.find("MainMenuState entered", at), std::string::npos);
    EXPECT_EQ(log.find(" failed: "), std::string::npos);  // no step or part of the road failed
    EXPECT_NE(ReadAll(data.Path() / "sdk" / "app_analytics.jsonl").find(R"("name":"app_login")"), std::string::npos);
}

}  // namespace
}  // namespace tessaline::app::bootstrap
