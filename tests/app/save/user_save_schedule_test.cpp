// The player document written once a frame: saves inside a frame only mark it, the frame's end writes it,
// a won level, a pause, the quit notice and Dispose also make it durable.
#include <stdlib.h>

#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "app/config/config_providers.hpp"
#include "app/save/user_save_schedule.hpp"
#include "engine/loop/frame_clock.hpp"
#include "engine/loop/frame_loop.hpp"
#include "platform/storage/sqlite_key_value_store.hpp"
#include "user_fixture.hpp"

namespace tessaline::app::save {
namespace {

using engine::loop::Phase;
using testing::UserFixture;

// Puts a real `User` on a schedule with a hand-run frame loop and counts store writes and flushes
// separately, so deferral and durability are checked apart.
class UserSaveScheduleTest : public ::testing::Test, public UserFixture {
protected:
    void SetUp() override {
        user = std::shared_ptr<User>(MakeUser());
        schedule = std::make_unique<UserSaveSchedule>(user, &loop);
        // Taken after the user and the schedule exist, so writes and flushes made while building
        // them do not count in the tests.
        base = {store->WriteCount(), store->FlushCount()};
    }
    // Runs one frame with `during` in its update phase.
    void Frame(const std::function<void()>& during = {}) {
        // The handler captures `during` by reference, so it must not run after this call returns;
        // the handle is a local of the same call.
        auto handle = loop.AddPhaseHandler(Phase::Update, [&] {
            if (during) during();
        });
        loop.RunFrame();
    }
    int Writes() const { return store->WriteCount() - base.first; }
    int Flushes() const { return store->FlushCount() - base.second; }

    // Declared before the schedule, which is given a pointer to it: members are destroyed in
    // reverse order, so the schedule goes first.
    engine::loop::FrameLoop loop{std::make_unique<engine::loop::ManualFrameClock>()};
    std::shared_ptr<User> user;
    std::unique_ptr<UserSaveSchedule> schedule;
    std::pair<int, int> base;
};

TEST_F(UserSaveScheduleTest, ManySavesInAFrameMakeOneWriteAtItsEndAndNoFlush) {
    Frame([&] {
        user->SetIsRated(true);
        user->ChangeBoosterCount(3);
        user->SetPreviousRateView(7);
        user->Save();
        EXPECT_EQ(Writes(), 0) << "written before the frame's end";
        EXPECT_TRUE(user->IsDirty());
    });
    EXPECT_EQ(Writes(), 1);
    EXPECT_EQ(Flushes(), 0);
    EXPECT_FALSE(user->IsDirty());
    EXPECT_EQ(store->GetString(kUserKey), user->ToJsonText());
    EXPECT_EQ(Stored().value("previous_rate_view", 0), 7);
}

TEST_F(UserSaveScheduleTest, NothingIsWrittenWhenNothingChanged) {
    // Brings the stored document up to date with one write. The counts below run on from here, so
    // staying at 1 means that no case wrote anything.
    Frame([&] { user->SetIsRated(true); });
    ASSERT_EQ(Writes(), 1);
    struct Case {
        const char* name;
        std::function<void()> during;
    } cases[] = {
        {"a frame without a save", [] {}},
        {"a save of the same document", [&] { user->Save(); }},
        {"a value set to what it was", [&] { user->SetIsRated(true); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Frame(c.during);
        EXPECT_EQ(Writes(), 1);
        EXPECT_EQ(Flushes(), 0);
    }
}

TEST_F(UserSaveScheduleTest, PauseAndQuitWriteWhatIsPendingAndMakeItDurableBeforeTheFrameGoesOn) {
    struct Case {
        const char* name;
        std::function<void()> raise;
    } cases[] = {
        {"pause", [&] { loop.Notices().RaisePause(true); }},
        {"quit", [&] { loop.Notices().RaiseQuit(); }},
    };
    int value = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int writes = Writes(), flushes = Flushes();
        // The value goes to 1 and then to 2, because setting an unchanged value leaves nothing to
        // write and the second case would see no write.
        user->SetPreviousRateView(++value);  // between frames: pending
        c.raise();
        // The notices are delivered at the start of phase 1; this runs right after.
        int writesSeen = -1, flushesSeen = -1;
        // The counts start at -1, so the checks below also fail if this handler does not run at
        // all.
        auto look = loop.AddPhaseHandler(Phase::PlatformEvents, [&] {
            writesSeen = Writes() - writes;
            flushesSeen = Flushes() - flushes;
        });
        loop.RunFrame();
        EXPECT_EQ(writesSeen, 1);
        EXPECT_EQ(flushesSeen, 1);
        EXPECT_EQ(Stored().value("previous_rate_view", 0), value);
    }
}

TEST_F(UserSaveScheduleTest, AWonLevelIsMadeDurableAtTheFrameEnd) {
    loader->loaded = testing::MakeLevel("level-a");
    user->SetLevelIndex(1);
    // Writes the pending index change first, so the flush counted below belongs to the won level
    // alone.
    Frame();
    const int flushes = Flushes();
    Frame([&] {
        // Makes a checkpoint due, which the frame's end turns into one flush and then clears. The
        // stored index goes from 1 to 2.
        user->CompleteLevel();
        EXPECT_TRUE(user->CheckpointDue());
    });
    EXPECT_EQ(Flushes(), flushes + 1);
    EXPECT_FALSE(user->CheckpointDue());
    EXPECT_EQ(Stored().value("current_level_index", 0), 2);
}

TEST_F(UserSaveScheduleTest, DisposeWritesWhatIsPendingAndLaterSavesWriteAtOnce) {
    user->SetPreviousRateView(4);
    schedule->Dispose();
    EXPECT_EQ(Writes(), 1);
    EXPECT_EQ(Flushes(), 1);
    EXPECT_FALSE(user->WritesDeferred());
    user->SetPreviousRateView(5);
    EXPECT_EQ(Stored().value("previous_rate_view", 0), 5);
    // Dispose wrote 4, the value 5 was written at once, and 6 is written at once even inside a
    // frame: three writes, with none added by the frame's end.
    Frame([&] { user->SetPreviousRateView(6); });
    EXPECT_EQ(Writes(), 3);
}

TEST(UserSaveScheduleWithoutLoop, SavesWriteAndFlushAtOnce) {
    UserFixture f;
    auto user = std::shared_ptr<User>(f.MakeUser());
    // A null loop has no frame's end to wait for, so the change itself must write and flush.
    UserSaveSchedule schedule(user, nullptr);
    EXPECT_FALSE(schedule.Attached());
    const int flushes = f.store->FlushCount();
    user->SetPreviousRateView(9);
    EXPECT_EQ(f.store->FlushCount(), flushes + 1);
    EXPECT_EQ(f.Stored().value("previous_rate_view", 0), 9);
}

// What a frame end writes is committed to the file once the store's writer has taken it: another connection
// reads it before any checkpoint, as a relaunch after a killed process would.
TEST(UserSaveScheduleOnSqlite, AFrameEndCommitIsSeenByAnotherConnectionBeforeAnyCheckpoint) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tessaline-schedule-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so `pattern` has to be writable and holds the
    // real folder name afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path folder(pattern);
    {
        // The inner block closes both database connections before the folder is removed.
        UserFixture f;
        auto store = std::make_shared<platform::storage::SqliteKeyValueStore>(folder / "prefs.sqlite");
        // Built by hand instead of with MakeUser so that it writes to the SQLite store; the
        // fixture lends the loader and the settings.
        auto user = std::make_shared<User>(store, f.loader, std::make_shared<config::ShuffleConfigProvider>(f.settings),
                                           std::make_shared<config::HintDataConfigProvider>(f.settings),
                                           std::make_shared<config::TrashCategoryConfigProvider>(f.settings),
                                           std::make_shared<config::HapticConfigProvider>(f.settings));
        engine::loop::FrameLoop loop{std::make_unique<engine::loop::ManualFrameClock>()};
        UserSaveSchedule schedule(user, &loop);
        auto handle = loop.AddPhaseHandler(Phase::Update, [&] { user->SetPreviousRateView(42); });
        loop.RunFrame();
        store->WaitForWrites();
        platform::storage::SqliteKeyValueStore other(folder / "prefs.sqlite");
        // The "{}" default turns a missing key into the value 0 and a failed check, not a parse
        // error.
        EXPECT_EQ(Json::parse(other.GetString(kUserKey, "{}")).value("previous_rate_view", 0), 42);
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace tessaline::app::save
