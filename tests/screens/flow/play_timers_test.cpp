/*
 * Covers three counters that run while someone plays: the profile's stored counts, the playtime
 * minutes and the time banked for a level. Two kinds of time are involved: ManualClock moves the
 * date for the day count, and EngineDriver moves the frame time behind Playtime and TimeTracker.
 * The fixture keeps the store, user and bus alive while profiles come and go, so rebuilding a
 * profile acts as a relaunch. The timer tests first call the counting methods by hand for exact
 * results, then start the loop-driven form.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/config/config_providers.hpp"
#include "app/save/user_fixture.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "support/signals/every_signal.hpp"
#include "app/states/recording_screen_flow.hpp"
#include "platform/time/manual_clock.hpp"
#include "platform/time/time_span.hpp"
#include "screens/flow/play_timers.hpp"
#include "screens/flow/player_profile_service.hpp"
#include "support/engine/engine_driver.hpp"

namespace tessaline::screens {

namespace keys = app::content::screen_keys;
namespace {

using app::signals::GameplaySignal;
using platform::time::TimeSpan;

// Its only state is `loaded`: tests assign it, LevelInfo returns it and UnloadLevel clears it. The
// other calls do nothing or give empty answers.
class FakeLoader : public levels::ILevelLoader {
public:
    levels::LevelInfoPtr LevelInfo() const override { return loaded; }
    bool IsGenerated() const override { return false; }
    void UnloadLevel() override { loaded = nullptr; }
    void LoadLevel(int) override {}
    void LoadBonusLevel(const std::string&) override {}
    levels::LevelInfoPtr GetLevel(int) override { return nullptr; }
    levels::LevelInfoPtr GetLevelByType(levels::LevelType, const std::string&) override { return nullptr; }
    std::string GetLevelId(levels::LevelType, int) override { return ""; }
    void InitializeLocalLevels() override {}
    void InitializeLevelsOnDevice() override {}
    void Initialize(std::shared_ptr<levels::ILevelLoaderUser>) override {}
    void LoadDailyChallengeLevel(levels::IDailyChallengeLevelSource&) override {}
    levels::LevelInfoPtr loaded;
};

class PlayTimersTest : public ::testing::Test, public app::save::testing::UserFixture {
protected:
    PlayTimersTest() {
        // The signals are declared before MakeProfile can build anything that uses the bus.
        tessaline::testing::DeclareEverySignal(*bus);
        user = std::shared_ptr<app::save::User>(MakeUser().release());
        // Starts and level time are not counted during the tutorial, so the tests begin with it
        // finished.
        user->SetIsTutorialFinished(true);
    }
    // The store belongs to the fixture and outlives the profile, so a second call reads what the
    // first profile saved.
    std::unique_ptr<PlayerProfileService> MakeProfile() {
        auto p = std::make_unique<PlayerProfileService>(store, clock, user, bus, 42);
        p->Initialize();
        return p;
    }

    testing::EngineDriver driver;
    std::shared_ptr<engine::signals::SignalBus> bus = std::make_shared<engine::signals::SignalBus>();
    std::shared_ptr<platform::time::ManualClock> clock = std::make_shared<platform::time::ManualClock>();
    std::shared_ptr<app::save::User> user;
};

TEST_F(PlayTimersTest, ProfileCountsDaysStartsMinutesAndOffersAcrossLaunches) {
    auto profile = MakeProfile();
    EXPECT_EQ(profile->BuildNumber(), 42);
    EXPECT_EQ(profile->DaysInGame(), 0);
    // The first launch records its day, and later day counts are measured from it.
    EXPECT_TRUE(store->HasKey(PlayerProfileService::kDayZeroKey));

    int startsFired = 0;
    auto sub = bus->Subscribe<GameplaySignal::UpdatedNumberOfStarts>([&] { ++startsFired; });
    // A load during the tutorial or its replay from the settings is no start.
    user->SetIsTutorialFinished(false);
    bus->Fire(GameplaySignal::LevelLoaded{nullptr});
    user->SetIsTutorialFinished(true);
    user->SetIsTutorialFromSettings(true);
    bus->Fire(GameplaySignal::LevelLoaded{nullptr});
    user->SetIsTutorialFromSettings(false);
    EXPECT_EQ(profile->NumberOfStarts(), 0);
    // The signal carries no level, and the load still counts: the tutorial flags decide, not the
    // level.
    bus->Fire(GameplaySignal::LevelLoaded{nullptr});
    bus->Fire(GameplaySignal::LevelLoaded{nullptr});
    EXPECT_EQ(profile->NumberOfStarts(), 2);
    EXPECT_EQ(startsFired, 2);

    // One call counts one minute, which the relaunched profile must report below.
    profile->SetPlaytime();
    profile->IncrementOfferBothCount();
    // The old profile goes first, so that a single one works on the store and the bus, as after a
    // real relaunch.
    profile.reset();

    // One day and twelve hours: the half day is dropped and the count is 1.
    clock->Advance(TimeSpan(1, 12, 0, 0));
    auto again = MakeProfile();
    EXPECT_EQ(again->DaysInGame(), 1);
    EXPECT_EQ(again->NumberOfStarts(), 2);
    EXPECT_EQ(again->Playtime(), 1);
    // The purchase count carries over a relaunch.
    EXPECT_EQ(again->OfferBothCount(), 1);
    again->IncrementOfferBothCount();
    // Read straight from the store, which shows that an increment is written at once: 1 carried
    // over plus 1.
    EXPECT_EQ(store->GetInt(PlayerProfileService::kOfferCountKey, 0), 2);
}

TEST_F(PlayTimersTest, PlaytimeReportsOncePerCountedMinuteAndAfterTheHourWraps) {
    auto profile = MakeProfile();
    int ua = 0;
    // The unique_ptr keeps owning the profile; the empty deleter stops the shared_ptr from freeing
    // it a second time.
    Playtime playtime(std::shared_ptr<app::ports::profile::IPlayerProfileService>(profile.get(), [](auto*) {}),
                      [&] { ++ua; });
    for (int i = 0; i < 59; ++i) playtime.Step();
    EXPECT_EQ(ua, 0);
    playtime.Step();
    EXPECT_EQ(ua, 1);
    EXPECT_EQ(profile->Playtime(), 1);
    // Another 3540 steps complete the hour and add 59 reports to the first one.
    for (int i = 60; i < 3600; ++i) playtime.Step();
    // Minutes 1..59 and the wrap to 0 at 3600 s.
    EXPECT_EQ(ua, 60);

    // Driven by the frame loop: one step per second of game time.
    Playtime running(std::shared_ptr<app::ports::profile::IPlayerProfileService>(profile.get(), [](auto*) {}), nullptr);
    running.Start();
    // The 50 ms beyond three seconds leave room for frame rounding without reaching a fourth step.
    driver.RunFor(3050);
    EXPECT_EQ(running.CountedSeconds(), 3);
    running.Stop();
    driver.RunFor(2000);
    EXPECT_EQ(running.CountedSeconds(), 3);
}

TEST_F(PlayTimersTest, TimeTrackerBanksOnlyDefaultLevelsOutsidePauseFailAndTutorial) {
    auto loader = std::make_shared<FakeLoader>();
    auto timer = std::make_shared<app::states::TickableManager>();
    auto screens = std::make_shared<app::states::RecordingScreenFlow>();
    TimeTracker tracker(loader, user, timer, screens);

    struct Case {
        const char* name;
        // Applied on top of the state the loop sets up, so each case differs from a countable
        // level in one respect.
        std::function<void()> arrange;
        bool banks;
    };
    const std::vector<Case> cases = {
        {"no level", [&] { loader->loaded = nullptr; }, false},
        {"default level", [&] { loader->loaded = app::save::testing::MakeLevel("a"); }, true},
        {"daily level", [&] { loader->loaded = app::save::testing::MakeLevel("d", levels::LevelType::DailyChallenge); },
         false},
        {"bonus level", [&] { loader->loaded = app::save::testing::MakeLevel("b", levels::LevelType::BonusLevel); },
         false},
        {"pause dialog", [&] { screens->ShowScreen<keys::PauseDialog>(); }, false},
        {"fail screen", [&] { screens->ShowScreen<keys::FailScreen>(); }, false},
        {"tutorial", [&] { user->SetIsTutorialFinished(false); }, false},
        {"tutorial replay", [&] { user->SetIsTutorialFromSettings(true); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The starting state would bank: a default level, no screens and the tutorial done. It is
        // restored every round because the cases leave their changes behind.
        loader->loaded = app::save::testing::MakeLevel("a");
        screens->HideAllScreens(false);
        user->SetIsTutorialFinished(true);
        user->SetIsTutorialFromSettings(false);
        c.arrange();
        // After the reset, one frame and one Tick leave a small known amount pending. It has to be
        // above zero, or banking and not banking would look the same.
        timer->ResetElapsedTime();
        driver.RunFrames(1);
        timer->Tick();
        const float pending = timer->PeekElapsedTime();
        ASSERT_GT(pending, 0.0f);
        const float before = user->LastPlayedLevelTimeSpent();
        tracker.UpdateLevelTime();
        if (c.banks) {
            EXPECT_FLOAT_EQ(user->LastPlayedLevelTimeSpent(), before + pending);
            // Banking empties the timer, so the same seconds cannot be added twice.
            EXPECT_EQ(timer->PeekElapsedTime(), 0.0f);
        } else {
            EXPECT_FLOAT_EQ(user->LastPlayedLevelTimeSpent(), before);
            EXPECT_FLOAT_EQ(timer->PeekElapsedTime(), pending) << "the frame time keeps adding up";
        }
    }

    // Started, the first banking comes 10 s of game time after the start.
    screens->HideAllScreens(false);
    user->SetIsTutorialFinished(true);
    user->SetIsTutorialFromSettings(false);
    loader->loaded = app::save::testing::MakeLevel("a");
    tracker.Start();
    // The driver does not tick this timer, so one manual Tick gives the later banking something to
    // add.
    timer->ResetElapsedTime();
    driver.RunFrames(1);
    timer->Tick();
    const float before = user->LastPlayedLevelTimeSpent();
    // One frame plus 9000 ms stays under the 10 s interval; the next 1100 ms carry the total just
    // past it.
    driver.RunFor(9000);
    EXPECT_FLOAT_EQ(user->LastPlayedLevelTimeSpent(), before);
    driver.RunFor(1100);
    EXPECT_GT(user->LastPlayedLevelTimeSpent(), before);
    tracker.Stop();
}

}  // namespace
}  // namespace tessaline::screens
