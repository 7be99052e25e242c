/*
 * Checks what each User operation changes, how often it saves and which signals it sends. Most
 * tests note SaveCount, call an operation and compare the count, the fired list and either the
 * getters or the stored JSON. Getters show the record in memory and Stored shows the last write,
 * and several tests rely on the two differing. The level tests also steer the fake loader, because
 * the current index gives the expected level id and the loaded level gives seeds and type.
 */
#include <gtest/gtest.h>

#include "app/config/config_providers.hpp"
#include "app/config/test_log_capture.hpp"
#include "user_fixture.hpp"

namespace tessaline::app::save {
namespace {

using levels::LevelType;
using platform::time::DateTime;
using testing::MakeLevel;
using testing::UserFixture;
using tests::LogCapture;

// Deriving from UserFixture gives tests direct access to the store, the loader and fired. The base
// is built before SetUp runs and destroyed after the user member, so the callbacks inside the User
// never point to a dead fixture.
class UserOperations : public ::testing::Test, public UserFixture {
protected:
    void SetUp() override { user = MakeUser(); }
    int HintInitial() { return Live().HintData().RevealWordGroupHintInitial(); }
    std::unique_ptr<User> user;
};

TEST_F(UserOperations, FirstAccessOfSubRecordsWritesOnceExceptLevelProgress) {
    // Each key is paired with the getter that creates its value on first use.
    struct Case {
        const char* key;
        std::function<void(User&)> read;
    } cases[] = {
        {"score_data", [](User& u) { u.ScoreData(); }},
        {"event_data", [](User& u) { u.EventData(); }},
        {"daily_challenge_data", [](User& u) { u.DailyChallengeData(); }},
        {"bonus_level_data", [](User& u) { u.BonusLevelData(); }},
        {"garbage_category_data", [](User& u) { u.GarbageCategoryData(); }},
        {"game_tutorials_data", [](User& u) { u.TutorialsData(); }},
        {"downloaded_bundles", [](User& u) { u.DownloadedBundlesIds(); }},
        {"haptic_state", [](User& u) { u.HapticState(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // A new fixture for each case, so the count starts at 0 and one getter's save can't be
        // taken for another's.
        UserFixture f;
        auto u = f.MakeUser();
        c.read(*u);
        EXPECT_EQ(f.SaveCount(), 1);
        EXPECT_FALSE(f.Stored()[c.key].is_null());
        // The second read finds the value that the first one created, so the count has to stay at
        // 1.
        c.read(*u);
        EXPECT_EQ(f.SaveCount(), 1);
    }
    // Level progress is created in memory only. No level is loaded here, so there is no previous
    // level info to save either.
    ASSERT_TRUE(user->LevelProgress());
    EXPECT_EQ(SaveCount(), 0);
}

TEST_F(UserOperations, StocksSeedFromTheLiveSettings) {
    // Shuffle and broom stocks seed without a write; the hint stock writes at once.
    EXPECT_EQ(user->ShuffleCount(), Live().ShuffleConfig().FreeShuffle());
    EXPECT_EQ(user->GetBroomBoosterCount(), Live().TrashCategoryConfig().BroomBooster().StartCount());
    EXPECT_EQ(SaveCount(), 0);
    EXPECT_FALSE(store->HasKey(kUserKey));
    const int initial = HintInitial();
    EXPECT_EQ(user->GetBoosterCount(), initial);
    EXPECT_EQ(SaveCount(), 1);
    // Seeded stocks are written with that save and no longer follow the settings.
    Live().hint.reveal_word_group_hint_initial = 50;
    EXPECT_EQ(user->GetBoosterCount(), initial);
    EXPECT_EQ(Stored()["shuffle_count"]["shuffleBooster"], Live().ShuffleConfig().FreeShuffle());
}

TEST_F(UserOperations, ShuffleStockNotWrittenIsSeededAgainNextRun) {
    // Seeds the stock in memory only. Dropping the User on the next line loses it, so the next run
    // takes the 7 from the changed settings.
    user->ShuffleCount();
    user.reset();
    Live().shuffle = config::ShuffleConfig{};  // a new record, as a new run has
    Live().shuffle.free_shuffle = 7;
    auto next = MakeUser();
    EXPECT_EQ(next->ShuffleCount(), 7);
}

TEST_F(UserOperations, ChangeBoosterCountWritesOnceThenSignals) {
    user->ChangeBoosterCount(20);
    EXPECT_EQ(user->GetBoosterCount(), HintInitial() + 20);
    EXPECT_EQ(SaveCount(), 1);
    // "@1" shows that the save was already done when the signal came, so a listener that reads the
    // store sees the new amount.
    EXPECT_EQ(fired, std::vector<std::string>{"BoosterAmountChanged@1"});
}

TEST_F(UserOperations, BoosterAppliedAtStockOneLeavesZeroAndCountsOnTheRecord) {
    // The method adds, so the difference brings the stock to exactly 1. With an initial stock of
    // 3, for example, it adds -2.
    user->ChangeBoosterCount(1 - HintInitial());
    loader->loaded = MakeLevel("level-a");
    user->SetLevelIndex(1);
    // Creates the progress record before the count is taken. Its first read with a loaded level
    // saves the previous level info, which would otherwise be counted with the booster's saves.
    user->LevelProgress();
    int saves = SaveCount();
    user->OnBoosterApplied();
    EXPECT_EQ(user->GetBoosterCount(), 0);
    EXPECT_EQ(user->LevelProgress()->BoostersUsed(), 1);
    EXPECT_EQ(SaveCount(), saves + 2);
}

TEST_F(UserOperations, ShuffleApplied) {
    loader->loaded = MakeLevel("level-a");
    user->SetLevelIndex(1);
    // Adding the negated stock empties it. Using a shuffle at zero then sends no signal and leaves
    // the stock at 0, but the use is still counted on the level record and saved.
    user->SetShuffleBooster(-user->ShuffleCount());
    user->LevelProgress();  // made now; its first read writes the previous level record
    fired.clear();
    int saves = SaveCount();
    user->OnShuffleApplied(LevelType::Default);
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(user->ShuffleCount(), 0);
    EXPECT_EQ(user->LevelProgress()->ShuffleUsed(), 1);
    EXPECT_EQ(SaveCount(), saves + 1);
    user->SetShuffleBooster(2);
    EXPECT_EQ(fired.back(), "ShuffleBoosterAmountChanged@" + std::to_string(saves + 1));  // before its write
    fired.clear();
    user->OnShuffleApplied(LevelType::Default);
    EXPECT_EQ(user->ShuffleCount(), 1);
    // With S saves at the start, the first use makes S+1 and SetShuffleBooster makes S+2. The
    // signal carries S+2, so it came before this call's own save, in the same order as in
    // SetShuffleBooster.
    EXPECT_EQ(fired, std::vector<std::string>{"ShuffleBoosterAmountChanged@" + std::to_string(saves + 2)});
    EXPECT_EQ(user->LevelProgress()->ShuffleUsed(), 2);
    LogCapture log;
    user->OnShuffleApplied(LevelType::BonusLevel);
    EXPECT_EQ(log.Count("info", "Shuffle booster for bonus levels is not implemented."), 1);
}

TEST_F(UserOperations, BroomStock) {
    // The difference to 7 gives a known stock whatever the settings start with.
    user->ChangeBroomBoosterCount(7 - user->GetBroomBoosterCount());
    EXPECT_EQ(user->GetBroomBoosterCount(), 7);
    // Replaces the stock with the reward count instead of adding to it, so the 7 is gone.
    user->SetBroomBoosterValue();
    EXPECT_EQ(user->GetBroomBoosterCount(), Live().TrashCategoryConfig().BroomBooster().CountForReward());
    user->ChangeBroomBoosterCount(-user->GetBroomBoosterCount());
    int saves = SaveCount();
    // At zero stock the call still saves once but counts no use. The use after one booster is
    // added is the first to be counted.
    user->OnBroomBoosterApplied();
    EXPECT_EQ(user->GetBroomBoosterCount(), 0);
    EXPECT_EQ(user->BroomBoosterUsing(), 0);
    EXPECT_EQ(SaveCount(), saves + 1);
    user->ChangeBroomBoosterCount(1);
    user->OnBroomBoosterApplied();
    EXPECT_EQ(user->BroomBoosterUsing(), 1);
}

TEST_F(UserOperations, SettersWithTheHeldValueWriteNothing) {
    struct Case {
        const char* name;
        // same passes the value that a fresh record already holds, and change passes a different
        // one. A new default for a field has to be followed here.
        std::function<void(User&)> same;
        std::function<void(User&)> change;
    } cases[] = {
        {"LevelIndex", [](User& u) { u.SetLevelIndex(0); }, [](User& u) { u.SetLevelIndex(1); }},
        {"IsTutorialFinished", [](User& u) { u.SetIsTutorialFinished(false); },
         [](User& u) { u.SetIsTutorialFinished(true); }},
        {"IsTutorialFromSettings", [](User& u) { u.SetIsTutorialFromSettings(false); },
         [](User& u) { u.SetIsTutorialFromSettings(true); }},
        {"IsRated", [](User& u) { u.SetIsRated(false); }, [](User& u) { u.SetIsRated(true); }},
        {"PreviousRateView", [](User& u) { u.SetPreviousRateView(0); }, [](User& u) { u.SetPreviousRateView(4); }},
        {"IsLikeTessalineShowed", [](User& u) { u.SetIsLikeTessalineShowed(false); },
         [](User& u) { u.SetIsLikeTessalineShowed(true); }},
        {"FailShowed", [](User& u) { u.SetFailShowed(false); }, [](User& u) { u.SetFailShowed(true); }},
        {"LevelShouldBeReset", [](User& u) { u.SetLevelShouldBeResetValue(false); },
         [](User& u) { u.SetLevelShouldBeResetValue(true); }},
        {"FailShowedInfo", [](User& u) { u.SetFailShowedInfo(nullptr); },
         [](User& u) { u.SetFailShowedInfo(std::make_shared<FailShowedInfo>()); }},
        {"PreviousLevelInfo", [](User& u) { u.SetPreviousLevelInfo(nullptr); },
         [](User& u) { u.SetPreviousLevelInfo(MakeLevel("x")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UserFixture f;
        auto u = f.MakeUser();
        // Run before change, while the record is still fresh. The second count of 1 then belongs
        // to the real change alone.
        c.same(*u);
        EXPECT_EQ(f.SaveCount(), 0);
        c.change(*u);
        EXPECT_EQ(f.SaveCount(), 1);
    }
    // These always write.
    user->SetLevelShouldBeReset(false);
    user->SetUpAnimationPlayedState(false);
    user->SetLastPlayedLevelTimeSpent(0);
    EXPECT_EQ(SaveCount(), 3);
}

TEST_F(UserOperations, Tutorials) {
    user->CompleteTutorial(TutorialType::BonusLevelGreeting);
    int saves = SaveCount();
    user->CompleteTutorial(TutorialType::BonusLevelGreeting);
    // A tutorial that is already listed is neither added again nor saved again.
    EXPECT_EQ(SaveCount(), saves);
    EXPECT_EQ(user->TutorialsData(), std::vector<TutorialType>{TutorialType::BonusLevelGreeting});
    EXPECT_TRUE(user->IsTutorialPassed(TutorialType::BonusLevelGreeting));
    // A daily challenge tutorial goes to the daily record and not to the general list, which stays
    // at one entry. The greeting is listed ahead of the menu although only the menu was completed.
    user->CompleteTutorial(TutorialType::DailyChallengeMenu);
    EXPECT_EQ(user->DailyChallengeData().Tutorials(),
              (std::vector<TutorialType>{TutorialType::DailyChallengeGreeting, TutorialType::DailyChallengeMenu}));
    EXPECT_EQ(user->TutorialsData().size(), 1u);
}

TEST_F(UserOperations, HapticState) {
    // Set before the first read, because that read takes the default and saves it. From then on
    // the stored state counts.
    Live().haptic_config.default_state_android = true;
    EXPECT_TRUE(user->HapticState());
    // The switch is stored as the text "True", not as a JSON boolean, so the document has three
    // states: null, on and off.
    EXPECT_EQ(Stored()["haptic_state"], "True");
    user->SetHapticState(false);
    EXPECT_FALSE(user->HapticState());
    UserFixture f;
    // Reading ignores upper and lower case. The value is already there, so the read has nothing to
    // seed and makes no save.
    f.store->SetString(kUserKey, R"({"haptic_state": "tRuE"})");
    EXPECT_TRUE(f.MakeUser()->HapticState());
    EXPECT_EQ(f.SaveCount(), 0);
}

TEST_F(UserOperations, DownloadedBundles) {
    user->AddDownloadedBundlesId("a");
    int saves = SaveCount();
    user->AddDownloadedBundlesId("a");
    // Adding an id that is already there leaves the list unchanged but still saves, and so does
    // removing an unknown id below. Only the contents are protected from duplicates.
    EXPECT_EQ(SaveCount(), saves + 1);
    EXPECT_EQ(user->DownloadedBundlesIds(), std::vector<std::string>{"a"});
    user->RemoveDownloadedBundleId("b");
    EXPECT_EQ(SaveCount(), saves + 2);
    user->RemoveDownloadedBundleId("a");
    EXPECT_TRUE(user->DownloadedBundlesIds().empty());
}

TEST_F(UserOperations, PlusClickPerLevelType) {
    loader->loaded = MakeLevel("level-a");
    user->SetLevelIndex(1);
    user->OnPlusClick(LevelType::Default);
    EXPECT_EQ(user->LevelProgress()->Pluses(), 1);
    // Creates the daily record that the next click is counted on, the one GetLastSave returns.
    user->DailyChallengeData().UpdateChallengeData("d", DateTime(2026, 12, 27), DayChallengeState::Available);
    user->OnPlusClick(LevelType::DailyChallenge);
    EXPECT_EQ(user->DailyChallengeData().GetLastSave()->Pluses(), 1);
    std::string before = user->ToJsonText();
    int saves = SaveCount();
    user->OnPlusClick(LevelType::BonusLevel);
    // A plus on a bonus level still costs one save, yet the text is the same before and after, so
    // nothing is counted for it.
    EXPECT_EQ(SaveCount(), saves + 1);
    EXPECT_EQ(user->ToJsonText(), before);
}

TEST_F(UserOperations, ClearDataResetsWhatItListsAndKeepsTheRest) {
    loader->loaded = MakeLevel("level-a");
    user->SetIsTutorialFinished(true);
    user->SetLevelIndex(1);
    user->LevelProgress();
    user->ChangeBoosterCount(5);
    user->ChangeBroomBoosterCount(4);
    // Remembered because ClearData leaves the broom stock alone, while the hint stock goes back to
    // its initial amount.
    int broom = user->GetBroomBoosterCount();
    user->SetupNewTodayScore(DateTime(2026, 12, 27), 50);
    user->UpdateAllTimeScore(50);
    user->SetupCurrentLevelScore(20);
    user->SetHapticState(true);
    user->AddEventInfo(std::make_shared<EventInfo>());
    user->DailyChallengeData().UpdateChallengeData("d", DateTime(2026, 12, 27), DayChallengeState::Completed);
    user->DailyChallengeData().UpdateSelectedChallengeDate(DateTime(2026, 12, 27));
    user->BonusLevelData().IncrementProgress();

    // Progress through the levels, events, daily days and bonus levels is cleared, while score
    // totals, the haptic switch and the selected date stay. Within the score record only the
    // current level's score is reset, so clearing that record as a whole would break this.
    user->ClearData();
    EXPECT_EQ(user->LevelIndex(), 0);
    EXPECT_FALSE(user->IsTutorialFinished());
    EXPECT_FALSE(user->HasLevelProgress());
    EXPECT_EQ(user->GetBoosterCount(), HintInitial());
    EXPECT_EQ(user->GetBroomBoosterCount(), broom);
    EXPECT_EQ(user->ScoreData().AllTimeScore(), 50);
    EXPECT_EQ(user->ScoreData().TodayScore().size(), 1u);
    EXPECT_EQ(user->ScoreData().CurrentLevelScore(), 0);
    EXPECT_TRUE(user->HapticState());
    EXPECT_TRUE(user->EventData().Events().empty());
    EXPECT_TRUE(user->DailyChallengeData().DaysData().Empty());
    EXPECT_EQ(user->DailyChallengeData().SelectedChallengeDate(), DateTime(2026, 12, 27));
    EXPECT_EQ(user->BonusLevelData().OverallLevelIndex(), 0);
}

TEST_F(UserOperations, DeleteMyDataResetKeepsOnlyTheHapticSwitch) {
    UserFixture fresh;
    // The text of an untouched User serves as the reference, so a new key in the document is
    // covered without changing this test.
    std::string freshText = fresh.MakeUser()->ToJsonText();
    user->SetHapticState(true);
    user->SetLevelIndex(9);
    user->UpdateAllTimeScore(100);
    user->SetPreviousLevelInfo(MakeLevel("x"));
    user->ChangeBroomBoosterCount(3);
    user->ResetToFresh();
    Json j = Json::parse(user->ToJsonText());
    EXPECT_EQ(j["haptic_state"], "True");
    // An untouched record holds null here, since the switch is filled in on first use. Clearing it
    // lets the rest be compared as a whole.
    j["haptic_state"] = nullptr;
    EXPECT_EQ(j, Json::parse(freshText));
}

// ---- level progress ----

TEST_F(UserOperations, RecordOfAnotherLevelIsNotProgressAndIsReplacedWithoutAWrite) {
    // Index 2 is "level-b" in the loader's ids, while the stored record belongs to "level-a", so
    // the record is stale from the start.
    store->SetString(kUserKey, R"({"current_level_index": 2, "level_progress": {"level_id": "level-a", "mistakes": 4,
        "seed_id": 12}})");
    user = MakeUser();
    EXPECT_FALSE(user->HasLevelProgress());
    auto level = MakeLevel("level-b");
    level->seedId = 12;
    loader->loaded = level;
    auto progress = user->LevelProgress();
    EXPECT_EQ(progress->LevelId(), "level-b");
    EXPECT_EQ(progress->Mistakes(), 0);
    EXPECT_EQ(progress->SeedId(), 12);  // a stale record still counts: the level's current seed
    EXPECT_EQ(SaveCount(), 1);          // only the new PreviousLevelInfo was written
    // The single save still holds the old record, so it ran before the new one took its place. The
    // new record exists only in memory until the next save.
    EXPECT_EQ(Stored()["level_progress"]["level_id"], "level-a");
    EXPECT_TRUE(user->HasLevelProgress());
}

TEST_F(UserOperations, LevelIdsAreCaseSensitive) {
    // Differs from the stored id only in case, which is enough for the record not to count as
    // progress.
    loader->ids[1] = "Level-A";
    store->SetString(kUserKey, R"({"current_level_index": 1, "level_progress": {"level_id": "level-a"}})");
    user = MakeUser();
    EXPECT_FALSE(user->HasLevelProgress());
}

TEST_F(UserOperations, LevelIdIsAskedOncePerIndex) {
    user->SetLevelIndex(1);
    // Set to zero after the index change, so only the requests of the two reads are counted. The
    // second read has to use the id remembered from the first.
    loader->idRequests = 0;
    user->LevelProgress();
    user->LevelProgress();
    EXPECT_EQ(loader->idRequests, 1);
}

TEST_F(UserOperations, LevelLoaded) {
    user->SetIsTutorialFinished(true);
    user->SetLevelIndex(1);
    auto a = MakeLevel("level-a");
    loader->loaded = a;
    // Gives the record a value that a new one would not have, so the check below can tell a kept
    // record from a replaced one.
    user->LevelProgress()->IncrementMistakes();
    user->SetLastPlayedLevelTimeSpent(30);
    // The same level keeps its record and time.
    user->OnLevelLoaded(a);
    EXPECT_EQ(user->LevelProgress()->Mistakes(), 1);
    EXPECT_EQ(user->LastPlayedLevelTimeSpent(), 30);
    // Daily and bonus levels change nothing and write nothing.
    int saves = SaveCount();
    user->OnLevelLoaded(MakeLevel("d", LevelType::DailyChallenge));
    user->OnLevelLoaded(MakeLevel("b", LevelType::BonusLevel));
    EXPECT_EQ(SaveCount(), saves);
    // During a tutorial replay from the settings a record of another level stays.
    user->SetIsTutorialFromSettings(true);
    user->OnLevelLoaded(MakeLevel("tutorial"));
    EXPECT_TRUE(Stored()["level_progress"].is_object());
    user->SetIsTutorialFromSettings(false);
    // Another default level drops the record and the time.
    user->OnLevelLoaded(MakeLevel("level-b"));
    // Looks at the stored text, so dropping the record must also have been saved and not only done
    // in memory.
    EXPECT_TRUE(Stored()["level_progress"].is_null());
    EXPECT_EQ(user->LastPlayedLevelTimeSpent(), 0);
}

TEST_F(UserOperations, FailedTurnCountsAndTheTurnEndWritesIt) {
    user->SetIsTutorialFinished(true);
    user->SetLevelIndex(1);
    loader->loaded = MakeLevel("level-a");
    int saves = SaveCount();
    user->OnTurnProcessed(false, LevelType::Default);
    // The mistake is counted in memory only. The successful turn adds none, and OnTurnEnded sends
    // its signal and saves once, with mistakes at 1.
    EXPECT_EQ(SaveCount(), saves);
    user->OnTurnProcessed(true, LevelType::Default);
    user->OnTurnEnded();
    EXPECT_EQ(fired, std::vector<std::string>{"SaveLevelProgress"});
    EXPECT_EQ(SaveCount(), saves + 1);
    EXPECT_EQ(Stored()["level_progress"]["mistakes"], 1);
}

TEST_F(UserOperations, TutorialReplayCountsNoMistakesAndSavesNoLayout) {
    user->SetIsTutorialFinished(true);
    // With this flag set, a failed turn and the end of the turn leave no trace: no signal, no
    // save. The replayed tutorial must not touch the progress of the real level.
    user->SetIsTutorialFromSettings(true);
    loader->loaded = MakeLevel("tutorial");
    int saves = SaveCount();
    user->OnTurnProcessed(false, LevelType::Default);
    user->OnTurnEnded();
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(SaveCount(), saves);
}

TEST_F(UserOperations, TurnEndOnDailyAndBonusLevels) {
    user->SetIsTutorialFinished(true);
    loader->loaded = MakeLevel("d", LevelType::DailyChallenge);
    int saves = SaveCount();
    user->OnTurnProcessed(false, LevelType::DailyChallenge);
    // OnTurnEnded has no level type argument, so it goes by the level in the loader. A daily level
    // asks for its words to be saved, and the bonus level loaded next sends nothing.
    user->OnTurnEnded();
    loader->loaded = MakeLevel("b", LevelType::BonusLevel);
    user->OnTurnEnded();
    EXPECT_EQ(fired, std::vector<std::string>{"SaveLevelWords"});
    EXPECT_EQ(SaveCount(), saves);
}

TEST_F(UserOperations, NextRecordOfTheSameLevelTakesTheNextSeed) {
    user->SetIsTutorialFinished(true);
    user->SetLevelIndex(1);
    auto level = MakeLevel("level-a");
    loader->loaded = level;
    // The first record takes the level's current seed, 11. Each clearing followed by a read moves
    // one seed on and wraps at the end: 12, 13, 11, 12.
    EXPECT_EQ(user->LevelProgress()->SeedId(), 11);
    std::vector<int> seeds;
    for (int i = 0; i < 4; ++i) {
        user->ClearLevelProgress();
        seeds.push_back(user->LevelProgress()->SeedId());
    }
    EXPECT_EQ(seeds, (std::vector<int>{12, 13, 11, 12}));
    auto single = MakeLevel("level-a");
    // With a single seed the step to the next one leads back to the same seed, so 11 has to come
    // out again.
    single->seeds.resize(1);
    loader->loaded = single;
    user->ClearLevelProgress();
    EXPECT_EQ(user->LevelProgress()->SeedId(), 11);
}

TEST_F(UserOperations, ProgressWithoutALevelTakesThePreviousLevelsSeedOrZero) {
    user->SetLevelIndex(1);
    // Neither a loaded level nor a previous one exists, so the seed is 0. Once previous level info
    // is set, its seed 13 is used, even though its id is not that of the current level.
    EXPECT_EQ(user->LevelProgress()->SeedId(), 0);
    auto previous = MakeLevel("level-z");
    previous->seedId = 13;
    user->SetPreviousLevelInfo(previous);
    user->ClearLevelProgress();
    EXPECT_EQ(user->LevelProgress()->SeedId(), 13);
}

TEST_F(UserOperations, TextThatIsNotUtf8IsSavedReplacedInsteadOfFailing) {
    loader->loaded = MakeLevel("level-a");
    user->SetLevelIndex(1);
    EXPECT_NO_THROW(
        user->SetWordDataForShuffle({WordInfo("bad\xff\xfe", "c", false, false, 0, ColorDTO(), false, false)}, {}));
    // EF BF BD is the UTF-8 form of the replacement character U+FFFD. Each of the two bad bytes
    // becomes one, and the readable "bad" before them is kept.
    EXPECT_EQ(Stored()["level_progress"]["words_data"][0]["Word"], "bad\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST_F(UserOperations, LayoutRecords) {
    // Works on a record alone, without a User or a store, so only the record's own rules are
    // tested here.
    LevelProgress p("a", false, 1);
    LevelProgress::WordsByCategory byCategory;
    ColorDTO red(1, 0, 0, 1), blue(0, 0, 1, 1), green(0, 1, 0, 1);
    // The two words have different colours to show which one speaks for the category: the first,
    // so "c1" is red. The empty "c3" has no word to take a colour from and is left out, which
    // makes two entries and not three.
    byCategory.Set("c1", {WordInfo("w1", "c1", false, false, 0, red, false, false),
                          WordInfo("w2", "c1", false, false, 0, blue, false, false)});
    byCategory.Set("c2", {WordInfo("w3", "c2", false, false, 0, green, false, false)});
    byCategory.Set("c3", {});
    p.SetWordData({}, byCategory);
    auto colors = p.WordsColorData();
    ASSERT_EQ(colors.Size(), 2u);
    EXPECT_EQ(*colors.Find("c1"), red.ToColor());
    EXPECT_EQ(*colors.Find("c2"), green.ToColor());
    p.UpdateCategoriesInfoForIndicator(
        {CategoriesInfo("Y", CategoryIndicatorState::Hidden), CategoriesInfo("Z", CategoryIndicatorState::Normal)});
    // The second call replaces the list instead of merging it: "Z" disappears, "X" comes first and
    // "Y" takes its new state.
    p.UpdateCategoriesInfoForIndicator({CategoriesInfo("X", CategoryIndicatorState::Completed),
                                        CategoriesInfo("Y", CategoryIndicatorState::Selected)});
    EXPECT_EQ(*p.CategoriesOrder(),
              (std::vector<CategoriesInfo>{CategoriesInfo("X", CategoryIndicatorState::Completed),
                                           CategoriesInfo("Y", CategoryIndicatorState::Selected)}));
    EXPECT_TRUE(LevelProgress().WordsColorData().Empty());
}

}  // namespace
}  // namespace tessaline::app::save
