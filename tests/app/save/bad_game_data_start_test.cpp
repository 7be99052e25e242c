// The whole game starts over damaged game data: each damage is logged, gets its sound form, and the player
// still reaches play.

#include <gtest/gtest.h>

#include "app/config/remote_segmentation_service.hpp"
#include "app/config/test_log_capture.hpp"
#include "app/content/level_database.hpp"
#include "app/save/user.hpp"
#include "app/states/app_state_machine.hpp"
#include "app/states/menu_states.hpp"
#include "platform/crypto/compression.hpp"
#include "platform/files/file_io.hpp"
#include "support/app/app_context_fixture.hpp"

namespace tessaline::app::save {

namespace keys = app::content::screen_keys;
namespace {

// Each case starts a new app on planted damage, waits for a playable screen and then checks the
// log. The later checks depend on the kind of damage: a warning case must still serve the authored
// levels, an error with a cache must leave the save alone, and an error without one is a bad save
// that gives way to a fresh record.
TEST(BadGameData, EachDamageIsLoggedAndTheGameStillStarts) {
    // A healthy save for the cases that damage the cache instead; its finished tutorial sends the
    // player to the menu.
    const std::string returning = R"({"tutorial_finished": true, "current_level_index": 3})";
    struct Case {
        const char* name;
        std::string user;
        // Absent means that no cache file is written, and in the error cases it also tells the
        // checks that the save was the damaged part.
        std::optional<std::string> cache;  // bytes of the settings cache file
        // Chooses the branch of checks below as well as the log level to search.
        const char* level;                 // "error" or "warning"
        const char* logged;
    } cases[] = {
        {"unreadable save", "{\"current_level_index\": 4, \"tutorial_fin", std::nullopt, "error",
         "not a readable document"},
        {"truncated cache", returning, platform::crypto::Gzip(R"({"data":{"configs":{}}})")->substr(0, 12), "error",
         "[RemoteSegmentationService]"},
        {"cache with wrong types", returning,
         platform::crypto::Gzip(R"({"data":{"configs":{"hint":{"reveal_word_group_hint_initial":"many"}}}})"), "error",
         "[RemoteSegmentationService]"},
        {"negative level index", R"({"tutorial_finished": true, "current_level_index": -7})", std::nullopt, "warning",
         "current_level_index: -7 is out of range; 0"},
        {"empty remote level order", returning,
         platform::crypto::Gzip(R"({"data":{"configs":{"level_sequence":{"sequence":"[ ]"}}}})"), "warning",
         "Remote level order \"[ ]\" is empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Created before the app so that messages from start-up are captured, and destroyed after
        // it.
        tests::LogCapture log;
        testing::AppContextFixture app;
        // Save and cache file must be in place before Start, so that start-up meets the damage.
        app.store->SetString(kUserKey, c.user);
        if (c.cache)
            ASSERT_TRUE(
                platform::files::AtomicWriteFile(app.data.Path() / config::kRemoteConfigCacheFileName, *c.cache));
        app.Start();
        auto machine = app.Container().Resolve<states::AppStateMachine>();
        // The tutorial counts once the loading screen has gone, so a game stuck in loading fails
        // here.
        ASSERT_TRUE(app.Driver().RunUntil(
            [&] {
                // A returning player reaches the menu; a fresh one the first-run tutorial.
                return machine->IsCurrent<states::MainMenuState>() ||
                       (app.Screens().IsScreenShown<keys::TutorialScreen>() &&
                        !app.Screens().IsScreenShown<keys::LoadingScreen>());
            },
            900))
            << "the game did not reach play";
        auto user = app.Container().Resolve<User>();
        if (c.level == std::string("warning")) {
            // The next default level still comes from the authored order.
            auto loader = app.Container().Resolve<ILevelLoaderState>();
            auto authored = app.Container().Resolve<configs::SOLevels>()->GetDefaultLevelSequence(std::string_view());
            // Index 4 is read next, which needs at least five authored levels; the assert stops
            // the test before an access past the end.
            ASSERT_GT(authored.size(), 4u);
            EXPECT_EQ(loader->GetLevelId(levels::LevelType::Default, 4), authored[4]);
            EXPECT_GE(log.Count(c.level, c.logged), 1);
            // The planted -7 must have been replaced by now. The other warning case starts from
            // index 3, so the shared check asks just for a value that is not negative.
            EXPECT_GE(user->LevelIndex(), 0);
            continue;
        }
        EXPECT_GE(log.Count(c.level, c.logged), 1);
        if (c.cache) {
            EXPECT_TRUE(user->IsTutorialFinished()) << "the save is untouched by a bad cache";
            // The settings run from the defaults, and the bad cache gave way to them.
            auto settings = app.Container().Resolve<config::RemoteSegmentationService>();
            // One of the caches holds the text "many" for this value; reading 3 shows that the
            // default is used instead.
            EXPECT_EQ(settings->GetConfig()->data->configs->hint.RevealWordGroupHintInitial(), 3);
            EXPECT_EQ(settings->ReadCache().value_or(""), settings->SerializeLive());
        } else {
            EXPECT_EQ(app.store->GetString(kUserUnreadableKey), c.user) << "the unreadable text is kept aside";
            EXPECT_FALSE(user->IsTutorialFinished()) << "a fresh record";
        }
    }
}

}  // namespace
}  // namespace tessaline::app::save
