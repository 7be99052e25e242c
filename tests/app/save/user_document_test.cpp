/*
 * Checks the text form of the player save: what a User writes under kUserKey, what it reads back,
 * and what it sets aside when the stored value is bad. A typical test puts a text into the
 * UserFixture's store, calls MakeUser so that the constructor loads it, then looks at the getters,
 * the store and the captured log. Populate and the golden files supply one full document that the
 * write, read and cut-off tests share. The tests in the second namespace compare the direct text
 * writer with the JSON library's own output. The time zone used for saves lives outside the
 * fixture, so tests change it through a scope object that puts it back.
 */
#include <cstdlib>
#include <fstream>
#include <functional>

#include <unistd.h>

#include <gtest/gtest.h>

#include "app/config/config_providers.hpp"
#include "app/config/test_log_capture.hpp"
#include "app/save/save_ranges.hpp"
#include "platform/storage/sqlite_key_value_store.hpp"
#include "tests_save_paths.hpp"
#include "user_fixture.hpp"

namespace tessaline::app::save {
namespace {

using platform::time::DateTime;
using platform::time::DateTimeKind;
using testing::MakeLevel;
using testing::UserFixture;
using tests::LogCapture;

// An unreadable golden file yields a placeholder text instead of an exception, so the comparison
// fails and shows which file was wanted.
std::string Golden(const std::string& name) {
    auto text = platform::files::ReadFile(GoldenDir() / name);
    return text.value_or("<missing golden file " + name + ">");
}

// Writes the golden file instead of comparing when TESSALINE_UPDATE_GOLDEN is set.
void ExpectGolden(const std::string& name, const std::string& actual) {
    // getenv returns null only for an unset variable, so an empty value or "0" also turns on the
    // update mode. A call in that mode checks nothing.
    if (std::getenv("TESSALINE_UPDATE_GOLDEN")) {
        // Binary mode keeps the line end a single "\n" on every platform. The golden files end in
        // a line break that the saved text lacks, which is why the comparison below adds one too.
        std::ofstream(GoldenDir() / name, std::ios::binary) << actual << "\n";
        return;
    }
    EXPECT_EQ(actual + "\n", Golden(name)) << "golden file " << name;
}

// Changes the save time zone for one block. The destructor restores the old zone even when a
// failed ASSERT leaves the test early, so later tests don't inherit it.
class TimeZoneScope {
public:
    // The initialiser of _saved runs before the body, so it captures the zone that was in force
    // before the change.
    explicit TimeZoneScope(const char* name) : _saved(SaveTimeZone()) {
        SetSaveTimeZone(platform::time::TimeZone::FromName(name));
    }
    ~TimeZoneScope() { SetSaveTimeZone(_saved); }

private:
    platform::time::TimeZone _saved;
};

// Fills every member and sub-record through the record's own operations.
void Populate(UserFixture& f, User& user) {
    // One level object goes to the loader, to the previous level info and to OnLevelLoaded, so all
    // three agree on id and seed.
    auto level = MakeLevel("level-c");
    f.loader->loaded = level;
    user.SetIsTutorialFinished(true);
    // Index 3 is "level-c" in FakeLevelLoader's ids, the id of the level made above. With another
    // index the progress record would belong to a different level than the loaded one.
    user.SetLevelIndex(3);
    user.SetPreviousLevelInfo(level);
    user.OnLevelLoaded(level);
    // This failed turn is the single mistake that the hand-written document test reads back.
    user.OnTurnProcessed(false, levels::LevelType::Default);
    // Has to be in place before OnTurnEnded below, which reaches it through the fixture's
    // saveLevelProgress signal. Set later, the 2 lives would not get into the record.
    f.onSaveLevelProgress = [&](LevelProgress& p) { p.SetLives(2); };
    user.SetWordDataForShuffle(
        {WordInfo("apple", "Fruits", false, false, 0, ColorDTO(0.1f, 0.2f, 0.3f, 1), false, false),
         WordInfo("pear", "Fruits", true, false, 2, ColorDTO(0.5f, 0.25f, 0, 1), true, false)},
        [] {
            LevelProgress::WordsByCategory m;
            m.Set("Fruits", {WordInfo("apple", "Fruits", false, false, 0, ColorDTO(0.1f, 0.2f, 0.3f, 1), false, false),
                             WordInfo("pear", "Fruits", true, false, 2, ColorDTO(0.5f, 0.25f, 0, 1), true, false)});
            return m;
        }());
    user.UpdateCategoriesInfoForIndicator({CategoriesInfo("Fruits", CategoryIndicatorState::InProgress)});
    user.OnTurnEnded();
    user.OnPlusClick(levels::LevelType::Default);
    // Adds to the stock seeded from the default settings, it does not set it. The read-back test
    // expects 5 in all.
    user.ChangeBoosterCount(2);
    user.SetShuffleBooster(1);
    user.OnBroomBoosterApplied();
    user.SetIsRated(true);
    user.SetPreviousRateView(2);
    user.CompleteTutorial(TutorialType::BonusLevelGreeting);
    user.SetUpAnimationPlayedState(true);
    user.SetHapticState(false);
    user.CompleteGarbageGameplayTutorial();
    user.SetFailShowed(true);
    user.SetFailShowedInfo(std::make_shared<FailShowedInfo>(level, Placement::NoMoves));
    user.SetLastPlayedLevelTimeSpent(12.5f);
    user.SetLastPlayedLevelTimeSpentTutorial(61.25f);
    user.AddDownloadedBundlesId("event_garden");
    user.SetLevelShouldBeReset(true);

    auto& daily = user.DailyChallengeData();
    DateTime utcNow(2026, 12, 27, 9, 30, 15, DateTimeKind::Utc);
    // Given 27 December, the read-back test expects a StartDate of 1 December 2026, the first day
    // of that month.
    daily.SetStartDay(utcNow);
    daily.UpdateLastDay(DateTime(2026, 12, 31));
    daily.Activate(utcNow);
    daily.UpdateChallengeData("daily-1", DateTime(2026, 12, 26), DayChallengeState::Completed);
    // This second day is the one GetLastSave returns in the read-back test, so the order of the
    // two updates matters when changing this data.
    daily.UpdateChallengeData("daily-2", DateTime(2026, 12, 27), DayChallengeState::Available);
    daily.UpdateSelectedChallengeDate(DateTime(2026, 12, 27));
    user.CompleteDailyChallengeTutorial(TutorialType::DailyChallengeMenu);
    user.UpdateDailyChallengeUnfinishedData(DateTime(2026, 12, 27), "daily-2");
    user.SetWordDataForShuffleDaily({WordInfo("kiwi", "Fruits", false, true, 0, ColorDTO(1, 1, 1, 1), false, true)});

    user.ActivateBonusLevelFeature(3);
    user.SaveStartedBonusLevelData("bonus-1", "Wisdom");
    user.AddBonusLevelMistake();

    config::StageInfo stage;
    stage.resource_count = 20;
    stage.reward_count = 1;
    stage.rewardTypes = {config::RewardType::Hint, config::RewardType::Puzzle};
    // The end date carries 250 milliseconds and the start date none, so the document has to show
    // both forms. The same pointer goes into the event list, the active list and the win screen
    // info.
    auto event = std::make_shared<EventInfo>("event_garden_name", "garden_event", true, std::vector<int>{2, 5}, 2,
                                             DateTime(2026, 12, 20, 0, 0, 0, DateTimeKind::Utc),
                                             DateTime(2027, 1, 3, 12, 0, 0, 250, DateTimeKind::Utc), "event_garden",
                                             std::vector<config::StageInfo>{stage});
    user.AddEventInfo(event);
    user.AddActiveEvent(event);
    user.SetUpResourcesOnLevel("level-c", {3, 2});
    user.CollectResources(1);
    user.SetWinScreenEventInfo(std::make_shared<WinScreenEventInfo>(event, 7, 1, 0));

    user.SetupNewTodayScore(DateTime(2026, 12, 27), 140);
    user.SetupNewWeeklyScore(DateTime(2026, 12, 21), DateTime(2026, 12, 27), 300);
    user.SetupNewMonthlyScore(DateTime(2026, 12, 1), DateTime(2026, 12, 31), 900);
    user.UpdateAllTimeScore(900);
    user.SetupCurrentLevelScore(40);
    user.SetupComboMultiplier(3);
}

TEST(UserDocument, FreshRecordWritesAll30KeysInOrder) {
    UserFixture f;
    auto user = f.MakeUser();
    EXPECT_EQ(f.SaveCount(), 0);  // loading writes nothing
    // The explicit Save is needed because building a User leaves the store untouched, so there
    // would be no text to compare.
    user->Save();
    ExpectGolden("user_fresh.json", f.store->GetString(kUserKey));
    // The golden text pins the order of the keys. The count still catches an added or dropped key
    // while the golden files are being rewritten, when ExpectGolden compares nothing.
    EXPECT_EQ(f.Stored().size(), 30u);
}

TEST(UserDocument, PopulatedRecordMatchesGoldenDocument) {
    UserFixture f;
    auto user = f.MakeUser();
    Populate(f, *user);
    // Writes the final state in one go, so the comparison does not depend on which of Populate's
    // steps happened to save last.
    user->Save();
    ExpectGolden("user_full.json", f.store->GetString(kUserKey));
}

TEST(UserDocument, HandWrittenDocumentLoadsIntoTheSameValues) {
    // Keys in another order, other white space, unknown keys, seven-digit fractions and a kept-out key whose
    // fresh value is what the game wrote.
    UserFixture f;
    // Has to be stored before MakeUser, since the document is read while the User is being
    // constructed.
    f.store->SetString(kUserKey, Golden("user_handwritten.json"));
    auto user = f.MakeUser();
    // The loader has no level while the document is read. It gets one here, before the calls that
    // deal with level progress.
    f.loader->loaded = MakeLevel("level-c");
    EXPECT_EQ(user->ToJsonText() + "\n", Golden("user_full.json"));
    // Values read back, not only text.
    EXPECT_EQ(user->LevelIndex(), 3);
    ASSERT_TRUE(user->HasLevelProgress());
    EXPECT_EQ(user->LevelProgress()->Mistakes(), 1);
    EXPECT_EQ(user->DailyChallengeData().GetLastSave()->LevelId(), "daily-2");
    EXPECT_EQ(user->DailyChallengeData().StartDate(), DateTime(2026, 12, 1));
    EXPECT_EQ(user->EventData().Events().at(0)->EndDate(), DateTime(2027, 1, 3, 12, 0, 0, 250, DateTimeKind::Utc));
    // The kind is checked apart from the value, so an end date that came back with the right clock
    // reading but without its UTC mark is noticed.
    EXPECT_EQ(user->EventData().Events().at(0)->EndDate().Kind(), DateTimeKind::Utc);
    EXPECT_EQ(user->GetBoosterCount(), 5);
}

TEST(UserDocument, GameDocumentRoundTripsThroughTheStore) {
    UserFixture f;
    auto user = f.MakeUser();
    Populate(f, *user);
    std::string first = user->ToJsonText();
    // A second User over the same store acts as a restart. No Save comes before it, so the texts
    // match only if Populate's operations had already written their last change.
    auto again = f.MakeUser();
    EXPECT_EQ(again->ToJsonText(), first);
}

TEST(UserDocument, DateTimesKeepTheirKind) {
    // Local times are written with their offset, so the expected texts need a known zone: Berlin
    // is at +01:00 in December and +02:00 in July.
    TimeZoneScope zone("Europe/Berlin");
    // The fraction has up to seven digits with trailing zeros dropped: 500 milliseconds become
    // ".5", and one tick, which is 100 nanoseconds, becomes ".0000001". An unspecified time gets
    // no suffix at all.
    struct Case {
        DateTime value;
        const char* text;
    } cases[] = {
        {DateTime(2026, 12, 27, 10, 0, 0, DateTimeKind::Unspecified), "2026-12-27T10:00:00"},
        {DateTime(2026, 12, 27, 10, 0, 0, DateTimeKind::Utc), "2026-12-27T10:00:00Z"},
        {DateTime(2026, 12, 27, 10, 0, 0, DateTimeKind::Local), "2026-12-27T10:00:00+01:00"},
        {DateTime(2026, 7, 1, 10, 0, 0, DateTimeKind::Local), "2026-07-01T10:00:00+02:00"},
        {DateTime(2026, 12, 27, 10, 0, 0, 500, DateTimeKind::Utc), "2026-12-27T10:00:00.5Z"},
        {DateTime(DateTime(2026, 12, 27, DateTimeKind::Utc).Ticks() + 1, DateTimeKind::Utc),
         "2026-12-27T00:00:00.0000001Z"},
    };
    for (const auto& c : cases) {
        TodayScoreData entry(c.value, 1);
        Json j = ToJson(entry);
        EXPECT_EQ(j["DateTime"], c.text);
        JsonReader r;
        auto back = FromJson<TodayScoreData>(j, r);
        EXPECT_TRUE(r.Ok());
        // Ticks and kind are compared separately because values can share a clock reading and
        // differ only in kind, as the first three cases do.
        EXPECT_EQ(back.DateTime.Ticks(), c.value.Ticks()) << c.text;
        EXPECT_EQ(back.DateTime.Kind(), c.value.Kind()) << c.text;
    }
}

TEST(UserDocument, UnreadableTextIsKeptAsideAndTheGameStartsFresh) {
    std::string full = Golden("user_full.json");
    // The first two are not JSON at all. The array, the string and the number are valid JSON but
    // not objects, and they have to be refused in the same way.
    const char* cases[] = {"{", "not json at all", "[1, 2]", "\"user\"", "42", nullptr};
    // Half of a real document begins correctly and breaks off in the middle, so a loader that
    // takes over members as it goes would leave a partly filled record.
    std::string truncated = full.substr(0, full.size() / 2);
    // The range stops one short of the end to leave out the closing nullptr, from which a
    // std::string must not be built.
    std::vector<std::string> texts(std::begin(cases), std::end(cases) - 1);
    texts.push_back(truncated);
    for (const auto& text : texts) {
        // Twenty characters are enough to tell the cases apart and keep the half document out of
        // the failure message. substr accepts a count beyond the end of a shorter text.
        SCOPED_TRACE(text.substr(0, 20));
        UserFixture f;
        f.store->SetString(kUserKey, text);
        // Made before MakeUser, because the error is logged during loading, inside the User's
        // constructor.
        LogCapture log;
        auto user = f.MakeUser();
        EXPECT_EQ(log.Count("error", "not a readable document"), 1);
        EXPECT_EQ(user->LevelIndex(), 0);
        EXPECT_FALSE(user->IsTutorialFinished());
        EXPECT_EQ(f.store->GetString(kUserUnreadableKey), text);
        // The original text stays under "user" until the game writes its next document.
        EXPECT_EQ(f.store->GetString(kUserKey), text);
        // Index 1 differs from the fresh 0, so the setter really writes. That write replaces the
        // bad text under the main key, while the copy set aside has to stay as it was.
        user->SetLevelIndex(1);
        EXPECT_EQ(f.Stored()["current_level_index"], 1);
        EXPECT_EQ(f.store->GetString(kUserUnreadableKey), text);
    }
}

// Every reset of the save leaves a line and a copy of what was stored; the copies are numbered, the newest under
// the plain key, so a second bad save does not overwrite the first, and the oldest goes beyond the cap.
TEST(UserDocument, EveryResetLogsAndKeepsTheOldValue) {
    struct Case {
        const char* name;
        std::function<void(platform::storage::IKeyValueStore&)> store;
        const char* logged;
        // A stored value that is not text is kept as its type and number, such as "int 42" or
        // "float 1.5". A text is kept unchanged.
        std::string kept;
    } cases[] = {
        {"an int value", [](auto& s) { s.SetInt(kUserKey, 42); }, "not a text (int 42)", "int 42"},
        {"a float value", [](auto& s) { s.SetFloat(kUserKey, 1.5f); }, "not a text (float 1.5)", "float 1.5"},
        {"no known member", [](auto& s) { s.SetString(kUserKey, R"({"progress": {"level": 9}})"); },
         "no member the game knows", R"({"progress": {"level": 9}})"},
        {"an empty object", [](auto& s) { s.SetString(kUserKey, "{}"); }, "no member the game knows", "{}"},
        {"not a document", [](auto& s) { s.SetString(kUserKey, "[3]"); }, "not a readable document", "[3]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UserFixture f;
        // Puts a copy under the plain key first, so the load has to move it to number 1 before
        // storing the new one there. Without that step the earlier save would be lost.
        f.store->SetString(kUserUnreadableKey, "an earlier bad save");
        c.store(*f.store);
        LogCapture log;
        auto user = f.MakeUser();
        EXPECT_EQ(log.Count("error", c.logged), 1);
        EXPECT_EQ(user->LevelIndex(), 0);
        EXPECT_EQ(f.store->GetString(kUserUnreadableKey), c.kept);
        EXPECT_EQ(f.store->GetString(UnreadableSaveKey(1)), "an earlier bad save");
    }
}

TEST(UserDocument, UnreadableCopiesAreNumberedWithACap) {
    UserFixture f;
    // With a cap of N the loop stores "bad 0" to "bad N+1", two more than fit. Copy c must then
    // hold "bad N+1-c": copy 0 has "bad N+1" and the last one, copy N-1, has "bad 2".
    for (int i = 0; i < kUserUnreadableCopies + 2; ++i) {
        f.store->SetString(kUserKey, "bad " + std::to_string(i));
        // The returned User is dropped at once. Loading in its constructor is all it takes to move
        // the copies along by one.
        f.MakeUser();
    }
    // Newest first; the two oldest are gone.
    for (int copy = 0; copy < kUserUnreadableCopies; ++copy)
        EXPECT_EQ(f.store->GetString(UnreadableSaveKey(copy)),
                  "bad " + std::to_string(kUserUnreadableCopies + 1 - copy));
    EXPECT_EQ(UnreadableSaveKey(1), "user_unreadable_1");
    // Numbers run from 0 to the cap minus one, so a key numbered with the cap itself would be one
    // copy too many.
    EXPECT_FALSE(f.store->HasKey(UnreadableSaveKey(kUserUnreadableCopies)));
}

// The same over the SQLite store, across a reopen: the int kept as text, the save replaced by the next write.
TEST(UserDocument, NonTextSaveInTheSqliteStoreIsKept) {
    // The process id in the name keeps test processes that run at the same time out of each
    // other's files.
    auto folder = std::filesystem::temp_directory_path() / ("tessaline-user-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    {
        // The blocks close each store before the next one opens the same file, so what is read
        // later has come from disk.
        platform::storage::SqliteKeyValueStore store(folder / "prefs.sqlite");
        store.SetInt(kUserKey, 7);
        ASSERT_TRUE(store.Flush());
    }
    {
        UserFixture f;
        auto sqlite = std::make_shared<platform::storage::SqliteKeyValueStore>(folder / "prefs.sqlite");
        LogCapture log;
        // Built by hand because MakeUser is tied to the fixture's in-memory store. The loader and
        // the settings still come from the fixture, which therefore has to outlive this User.
        User user(sqlite, f.loader, std::make_shared<config::ShuffleConfigProvider>(f.settings),
                  std::make_shared<config::HintDataConfigProvider>(f.settings),
                  std::make_shared<config::TrashCategoryConfigProvider>(f.settings),
                  std::make_shared<config::HapticConfigProvider>(f.settings));
        EXPECT_EQ(log.Count("error", "not a text (int 7)"), 1);
        // No Flush follows, so the change has to be on disk through the User's own save by the
        // time the block ends.
        user.SetLevelIndex(2);
    }
    platform::storage::SqliteKeyValueStore reopened(folder / "prefs.sqlite");
    EXPECT_EQ(reopened.GetString(kUserUnreadableKey), "int 7");
    EXPECT_EQ(Json::parse(reopened.GetString(kUserKey))["current_level_index"], 2);
    std::filesystem::remove_all(folder);
}

// Stored numbers that index or count are checked against their ranges, as the member rules check their types.
TEST(UserDocument, NumbersOutsideTheirRangeAreCorrectedWithAWarning) {
    // Two cases guard against numbers being cut down before the check. 2147483653 is 2^31 + 5 and
    // would turn into a negative number in 32 bits, ending at 0 and not at the upper limit. 300
    // would wrap to 44 in a byte, while the expected value is 255.
    struct Case {
        const char* name;
        const char* document;
        std::function<bool(User&)> corrected;
        // A part of the warning that has to appear exactly once. It names the full path of the
        // member, with list positions such as "[1]", so a wrong value deep in the document can be
        // found.
        const char* logged;
    } cases[] = {
        {"negative level index", R"({"current_level_index": -7})", [](User& u) { return u.LevelIndex() == 0; },
         "current_level_index: -7 is out of range; 0"},
        {"huge level index", R"({"current_level_index": 2147483647})",
         [](User& u) { return u.LevelIndex() == kMaxStoredIndex; }, "current_level_index: 2147483647"},
        {"level index past an int", R"({"current_level_index": 2147483653})",
         [](User& u) { return u.LevelIndex() == kMaxStoredIndex; }, "current_level_index: 2147483653"},
        {"negative booster stock", R"({"boosters": {"reveal_word_group_booster": -3}})",
         [](User& u) { return u.GetBoosterCount() == 0; }, "boosters.reveal_word_group_booster: -3"},
        {"booster stock near overflow", R"({"shuffle_count": {"shuffleBooster": 2147483647}})",
         [](User& u) { return u.ShuffleCount() == kMaxStoredCount; }, "shuffle_count.shuffleBooster"},
        {"negative lives", R"({"level_progress": {"level_id": "level-a", "lives": -1, "pluses": -4}})",
         [](User& u) {
             // Both numbers are raised to 0, lives from -1 and pluses from -4. The expected
             // warning names only the first.
             auto p = u.LevelProgress();
             return p && p->Lives() == 0 && p->Pluses() == 0;
         },
         "level_progress.lives: -1"},
        {"daily lives", R"({"daily_challenge_data": {"daily_challenge_data_list": {"12/01/2026": {"lifes": 900}}}})",
         [](User& u) { return true; }, "daily_challenge_data_list.12/01/2026.lifes: 900"},
        {"bonus counter past its byte", R"({"bonus_level_data": {"bonus_level_since_last_bonus": 300}})",
         [](User& u) { return u.BonusLevelData().LevelsSinceBonus() == 255; }, "bonus_level_since_last_bonus: 300"},
        {"unknown tutorial", R"({"game_tutorials_data": [0, 77, 3]})",
         [](User& u) { return u.TutorialsData().size() == 2; }, "game_tutorials_data[1]: 77 is not a known value"},
        {"unknown chip state",
         R"({"level_progress": {"level_id": "level-a", "categories_order": [{"Category": "a", "CategoryIndicatorState": 9}]}})",
         [](User& u) {
             // An unknown state falls back to Normal and its entry stays in the list, unlike an
             // unknown tutorial, which is dropped: [0, 77, 3] leaves two.
             auto p = u.LevelProgress();
             return p && p->CategoriesOrder() &&
                    p->CategoriesOrder()->at(0).CategoryIndicatorState == CategoryIndicatorState::Normal;
         },
         "categories_order[0].CategoryIndicatorState: 9 is out of range"},
        {"negative event resources",
         R"({"event_data": {"events": [{"event_id": "e", "resource_count_on_level": [-5, 3]}]}})",
         [](User& u) {
             // Only the bad element changes, -5 to 0. The list keeps its length, so the positions
             // of the other numbers stay right.
             return u.EventData().Events().at(0)->ResourceCountOnLevel() == std::vector<int>{0, 3};
         },
         "events[0].resource_count_on_level[0]: -5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UserFixture f;
        // Several documents give no level index, so it stays at 0, whose id is normally
        // "tutorial". Renaming it makes their "level-a" record belong to the current level.
        // Otherwise LevelProgress would replace the record and hide the corrected numbers.
        f.loader->ids[0] = "level-a";
        f.store->SetString(kUserKey, c.document);
        LogCapture log;
        auto user = f.MakeUser();
        EXPECT_TRUE(c.corrected(*user));
        EXPECT_EQ(log.Count("warning", c.logged), 1) << c.logged;
        EXPECT_EQ(f.store->GetString(kUserUnreadableKey), c.document) << "the text as it was is kept first";
    }
}

// A finished tutorial with the level index still on it (the two were saved apart, or the index was negative)
// starts at the first level, never on the tutorial field played as a level.
TEST(UserDocument, AFinishedTutorialNeverLeavesTheIndexOnTheTutorial) {
    const struct {
        const char* document;
        int index;
        // A copy is kept only when a stored number was out of range. Moving a finished tutorial
        // from index 0 to 1 is no such correction, so the first case leaves none, while -4 also
        // ends at 1 but keeps one.
        bool copyKept;
    } cases[] = {
        {R"({"tutorial_finished": true, "current_level_index": 0})", 1, false},
        {R"({"tutorial_finished": true, "current_level_index": -4})", 1, true},
        {R"({"tutorial_finished": false, "current_level_index": 0})", 0, false},
        {R"({"tutorial_finished": true, "current_level_index": 6})", 6, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.document);
        UserFixture f;
        f.store->SetString(kUserKey, c.document);
        auto user = f.MakeUser();
        EXPECT_EQ(user->LevelIndex(), c.index);
        EXPECT_EQ(f.store->HasKey(kUserUnreadableKey), c.copyKept);
    }
    // The tutorial's end and the first level's index are one write.
    UserFixture f;
    auto user = f.MakeUser();
    // Taken after MakeUser, so the difference covers the setter alone. Two separate writes could
    // be split by a crash, leaving the mismatch that the cases above start from.
    const int writes = f.store->WriteCount();
    user->SetIsTutorialFinished(true);
    EXPECT_EQ(f.store->WriteCount(), writes + 1);
    EXPECT_EQ(f.Stored()["tutorial_finished"], true);
    EXPECT_EQ(f.Stored()["current_level_index"], 1);
}

// A long unreadable text is kept as its first and last bytes with its length between them.
TEST(UserDocument, AKeptCopyIsCappedInSize) {
    // 1 << 20 is 1048576 bytes. The two replacements swap five characters for five, so the size
    // stays the same and both ends can be recognised.
    std::string text(1 << 20, 'm');
    text.replace(0, 5, "HEAD<");
    text.replace(text.size() - 5, 5, ">TAIL");
    UserFixture f;
    f.store->SetString(kUserKey, text);
    f.MakeUser();
    const std::string kept = f.store->GetString(kUserUnreadableKey);
    // The extra 200 bytes leave room for the note between the two kept parts, which has to contain
    // "1048576 bytes".
    EXPECT_LE(kept.size(), kUserUnreadableCopyCap + 200);
    EXPECT_EQ(kept.substr(0, 5), "HEAD<");
    EXPECT_EQ(kept.substr(kept.size() - 5), ">TAIL");
    EXPECT_NE(kept.find(std::to_string(text.size()) + " bytes"), std::string::npos);
    const std::string small = "{not json";
    // A text below the cap is returned unchanged, without a note about its length.
    EXPECT_EQ(UnreadableSaveCopy(small), small);
}

TEST(UserDocument, MembersOfTheWrongTypeAreSkippedWithAWarning) {
    UserFixture f;
    f.store->SetString(kUserKey, R"({"current_level_index": "5", "tutorial_finished": true,
        "boosters": {"reveal_word_group_booster": 4, "other": "x"}, "score_data": {"all_time_score": 7,
        "today_score": [{"DateTime": "yesterday", "score": 1}, {"DateTime": "2026-12-27T00:00:00", "score": 2}]},
        "level_progress": 12, "haptic_state": false, "extra_key": {"a": 1}})");
    LogCapture log;
    auto user = f.MakeUser();
    // Two rules act in turn: the text "5" is not taken as a number, which leaves the fresh 0, and
    // the finished tutorial then moves the index to 1.
    EXPECT_EQ(user->LevelIndex(), 1) << "the fresh index, past the finished tutorial";
    EXPECT_TRUE(user->IsTutorialFinished());
    EXPECT_EQ(user->GetBoosterCount(), 4);
    EXPECT_EQ(user->ScoreData().AllTimeScore(), 7);
    ASSERT_EQ(user->ScoreData().TodayScore().size(), 1u);
    // The entry with the unreadable date is dropped as a whole, its score included, so the second
    // entry moves to position 0.
    EXPECT_EQ(user->ScoreData().TodayScore()[0].score, 2);
    // The five are the level index, the "other" booster, the first today_score entry,
    // level_progress and haptic_state, which is stored as text and not as a JSON boolean. The
    // unknown extra_key gives no such warning.
    EXPECT_EQ(log.Count("warning", "Player save member skipped"), 5);
    EXPECT_EQ(log.Count("warning", "current_level_index: expected an integer"), 1);
    // Saving writes only what was taken over, so the unknown key and the skipped booster entry
    // disappear from the stored text here.
    user->Save();
    EXPECT_FALSE(f.Stored().contains("extra_key"));
    EXPECT_EQ(f.Stored()["boosters"], Json::parse(R"({"reveal_word_group_booster": 4})"));
}

TEST(UserDocument, MissingKeysKeepFreshValuesAndStockEntriesAreAdded) {
    UserFixture f;
    f.store->SetString(kUserKey, R"({"shuffle_count": {"shuffleBooster": 9}, "downloaded_bundles": null})");
    auto user = f.MakeUser();
    EXPECT_EQ(user->ShuffleCount(), 9);
    // The document says nothing about this stock, so it is seeded from the live settings, while
    // the stored 9 for shuffle wins over them.
    EXPECT_EQ(user->GetBroomBoosterCount(), f.Live().TrashCategoryConfig().BroomBooster().StartCount());
    user->Save();
    Json stored = f.Stored();
    EXPECT_EQ(stored["shuffle_count"], Json::parse(R"({"shuffleBooster": 9})"));
    // Null survives because nothing here asks for the bundle list. The first call of
    // DownloadedBundlesIds would create it and save it.
    EXPECT_TRUE(stored["downloaded_bundles"].is_null());
    EXPECT_EQ(stored["current_level_index"], 0);
}

TEST(UserDocument, SharedEventRecordIsOneRecordAgainAfterARestart) {
    UserFixture f;
    {
        // The block ends the first User, so the second can know the event only from the stored
        // text.
        auto user = f.MakeUser();
        auto event = std::make_shared<EventInfo>(
            "n", "e1", true, std::vector<int>{1, 3}, 2, DateTime(2026, 12, 1, DateTimeKind::Utc),
            DateTime(2026, 12, 10, DateTimeKind::Utc), "r1", std::vector<config::StageInfo>{});
        user->AddEventInfo(event);
        user->AddActiveEvent(event);
    }
    auto user = f.MakeUser();
    auto& data = user->EventData();
    ASSERT_EQ(data.Events().size(), 1u);
    ASSERT_EQ(data.CurrentActiveEvents().size(), 1u);
    // Compares addresses, not contents. The event is written once per list, and if loading made
    // two objects, a change through one list would not show in the other.
    EXPECT_EQ(data.Events()[0].get(), data.CurrentActiveEvents()[0].get());
    // An end date moved through the active list is seen through the active events of "events".
    user->UpdateEndDate("e1", DateTime(2026, 12, 20, DateTimeKind::Utc));
    EXPECT_EQ(data.GetActiveEvents().at(0)->EndDate(), DateTime(2026, 12, 20, DateTimeKind::Utc));
    // Both lists are still written in full.
    EXPECT_EQ(f.Stored()["event_data"]["events"], f.Stored()["event_data"]["currentActiveEvents"]);
    // The event leaves the active list and its flag is cleared, but the record itself stays in
    // Events.
    user->DeactivateEvent(*data.Events()[0]);
    EXPECT_TRUE(data.CurrentActiveEvents().empty());
    EXPECT_FALSE(data.Events()[0]->Active());
}

}  // namespace
}  // namespace tessaline::app::save

namespace tessaline::app::save {
namespace {

// A small record for the writer test. Fields passes each member to the visitor together with its
// key. The record type is a template parameter, so a single list can serve both const and
// non-const records.
struct Inner {
    using JsonRecordTag = void;
    std::string text;
    float f = 0;
    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("text", s.text);
        v("f", s.f);
    }
};

// Gathers the shapes the writer has to handle: a list of records, a keyed map, an empty list, an
// unset optional, a shared record, a double, a 64-bit integer and dates.
struct Tricky {
    using JsonRecordTag = void;
    std::vector<Inner> items;
    OrderedMap<int> counts;
    // Left empty by the test, as absent below is left unset, so the forms for "nothing there" are
    // compared too.
    std::vector<int> none;
    std::optional<Inner> absent;
    // Filled by default, so the pointer is written as a record and not as null.
    std::shared_ptr<Inner> present = std::make_shared<Inner>();
    double d = 0;
    std::int64_t big = 0;
    std::vector<DateTime> when;
    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("items", s.items);
        v("counts", s.counts);
        v("none", s.none);
        v("absent", s.absent);
        v("present", s.present);
        v("d", s.d);
        v("big", s.big);
        v("when", s.when);
    }
};

// The direct writer must give the library's own text byte for byte: escapes, UTF-8 repair, number forms.
TEST(UserDocument, DirectTextEqualsTheLibrarysText) {
    Tricky t;
    // The texts cover quotes, control bytes, two-byte and four-byte UTF-8 characters and bytes
    // that are not UTF-8. The numbers cover negative zero, exponents, whole values, the smallest
    // and largest floats, and infinity and NaN, for which JSON has no number and the library
    // writes null.
    const std::pair<const char*, float> items[] = {
        {"plain", 0.1f},
        {"quote \" and \\ back", 1.0f},
        {"ctl \x01\x1f\t\n\r\b\f", -0.0f},
        {"caf\xc3\xa9 \xf0\x9f\x90\xa6", 1e-7f},
        {"bad \xff\xfe utf8", 3.4e38f},
        {"del \x7f", 123456.75f},
        {"", 2.5e-3f},
        {"again", 0.1f},
        {"whole", 16777216.0f},
        {"third", 1.0f / 3.0f},
        {"tiny", 1e-45f},
        {"max", std::numeric_limits<float>::max()},
        {"inf", std::numeric_limits<float>::infinity()},
        {"nan", std::numeric_limits<float>::quiet_NaN()},
    };
    for (const auto& [text, f] : items) t.items.push_back({text, f});
    t.counts.Set("a \"key\"", 1);
    t.counts.Set("\xc3\xa9", -2);
    t.d = 1.0 / 3.0;
    // This value has no positive counterpart in 64 bits, so a writer that flips the sign before
    // printing the digits would go wrong here.
    t.big = std::numeric_limits<std::int64_t>::min();
    TimeZoneScope zone("Europe/Berlin");
    // Makes twelve dates, three kinds with four fractions each. A second has 10000000 ticks, so
    // 1234500 gives ".12345", 5 gives ".0000005", 1000000 gives ".1", and 0 gives no fraction.
    for (auto kind : {DateTimeKind::Utc, DateTimeKind::Local, DateTimeKind::Unspecified})
        for (std::int64_t fraction : {0, 1234500, 5, 1000000})
            t.when.push_back(DateTime(2026, 7, 4, 5, 6, 7, kind).AddTicks(fraction));
    std::string direct;
    AppendJsonText(direct, t, 0);
    // The dump arguments ask for an indent of two spaces, leave non-ASCII characters unescaped and
    // replace invalid UTF-8 instead of throwing. The direct writer has to match all three.
    EXPECT_EQ(direct, ToJson(t).dump(2, ' ', false, Json::error_handler_t::replace));

    UserFixture f;
    auto user = f.MakeUser();
    // The first access creates the score record, so the text holds an object there and not null.
    user->ScoreData();
    user->SetLevelIndex(2);
    EXPECT_EQ(user->ToJsonText(), ToJson(*user).dump(2, ' ', false, Json::error_handler_t::replace));

    // The level record's text is kept between writes; a record changed in place, or another one, is written anew.
    auto level = MakeLevel("level-c");
    user->SetPreviousLevelInfo(level);
    const std::string before = user->ToJsonText();
    EXPECT_EQ(before, ToJson(*user).dump(2, ' ', false, Json::error_handler_t::replace));
    // Changes the level through the shared pointer without telling the User. The text must still
    // differ, so a kept text may not be reused merely because the pointer is the same.
    level->seedId = 77;
    EXPECT_NE(user->ToJsonText(), before);
    EXPECT_EQ(user->ToJsonText(), ToJson(*user).dump(2, ' ', false, Json::error_handler_t::replace));
    user->SetPreviousLevelInfo(MakeLevel("level-d"));
    EXPECT_EQ(user->ToJsonText(), ToJson(*user).dump(2, ' ', false, Json::error_handler_t::replace));
}

}  // namespace
}  // namespace tessaline::app::save
