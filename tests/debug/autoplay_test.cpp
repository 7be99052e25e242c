// Autoplay in the running game: a new player's levels are won through the scene's pointer, one line each,
// and the next run goes on from the saved level.
#include <gtest/gtest.h>

#include <sstream>

#include "app/save/user.hpp"
#include "debug/autoplay.hpp"
#include "support/app/app_context_fixture.hpp"

namespace tessaline::debug {
namespace {

TEST(Autoplay, NewPlayerWinsLevelsInOrderAndTheNextRunGoesOnFromTheSavedLevel) {
    auto store = std::make_shared<platform::storage::MemoryKeyValueStore>();
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        testing::AppContextFixture app;
        app.store = store;
        app.fullGame = true;
        app.withPresentation = true;
        app.Start();
        auto context = MakeAutoplayContext(app.Container(), app.Driver().Loop(), app.Presentation()->Scene());
        AutoplayOptions options;
        options.levels = 2;
        std::ostringstream out;
        const auto results = RunAutoplay(context, options, out);
        ASSERT_EQ(results.size(), 2u) << out.str();
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(results[static_cast<std::size_t>(i)].result, "win") << out.str();
            EXPECT_EQ(results[static_cast<std::size_t>(i)].levelNumber, 1 + run * 2 + i);
            EXPECT_FALSE(results[static_cast<std::size_t>(i)].id.empty());
        }
        EXPECT_NE(out.str().find("autoplay: 2 of 2 levels won"), std::string::npos);
        auto user = app.Container().Resolve<app::save::User>();
        EXPECT_TRUE(user->IsTutorialFinished());
        EXPECT_EQ(user->LevelIndex(), 3 + run * 2);
        app.Driver().RunFor(1500);
    }
}

}  // namespace
}  // namespace tessaline::debug
