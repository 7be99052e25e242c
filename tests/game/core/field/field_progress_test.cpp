/*
 * Checks that a level left half way comes back as it was: tiles, groups, lives and pluses go into
 * the player save and are read out again. Most cases run the progress over fake tiles: a turn end
 * or a direct save writes them, a second user loads the stored document, and SetupWordPresenters
 * replays the saved state onto blank tiles. The last two cases repeat the round trip on a field
 * built by BuildFieldScene. Signals travel over one shared bus, so the listeners have to exist
 * before a level load or a turn is fired.
 */
#include <gtest/gtest.h>

#include <map>

#include "app/config/config_providers.hpp"
#include "engine/render/scene_frame_driver.hpp"
#include "game/core/field/field_progress.hpp"
#include "game/core/field/field_scene.hpp"
#include "game/core/field/field_test_support.hpp"
#include "game/core/field/lives.hpp"
#include "game/core/field/user_field_save.hpp"
#include "game/core/score/rules_fixture.hpp"
#include "support/engine/engine_driver.hpp"

namespace tessaline::game::field {
namespace {

using app::save::WordInfo;
using app::signals::GameplaySignal;
using levels::LevelType;

// A tile with the members and looks the progress reads and sets; looks are recorded by name.
struct FakeTile {
    // PlayedField fills the members by position, from Word to CategoryColor. Reordering the four
    // flags would still compile and would quietly turn, say, a disabled tile into an event tile.
    std::string Word, Category;
    bool GroupState = false, IsDisabled = false, IsEvent = false, IsTrashCan = false;
    int CollectedWordsCount = 0;
    engine::scene::Color CategoryColor = engine::scene::Color::Clear();
    std::string look;
    // Kept apart from IsEvent so that a case can tell whether the view was set up, not just
    // whether the flag was copied.
    bool eventView = false;

    void SetUpEventView() { eventView = IsEvent = true; }
    void SetTrashCan() { IsTrashCan = true; }
    void Disabled() { IsDisabled = true, look = "disabled"; }
    void Default() { look = "default"; }
    // The state changes only after the suspended frame, so a restore that did not await this task
    // would complete while the tile is still ungrouped.
    engine::tasks::Task<void> GroupView(int collected, int total, bool playSfx, bool broom) {
        co_await engine::tasks::NextFrame();  // the badge animates before the next tile
        GroupState = true;
        CollectedWordsCount = collected;
        // The trailing mark appears if a sound or the broom was asked for. A restore that expects
        // plain "group 3/4" therefore also proves that it ran silently.
        look = "group " + std::to_string(collected) + "/" + std::to_string(total) + (playSfx || broom ? " !" : "");
    }
};

using Progress = BasicFieldProgress<FakeTile>;

class FieldProgressTest : public rules_testing::RulesFixture {
protected:
    FieldProgressTest() {
        level = LoadDefault();
        // Starting from three lives, one failed turn leaves 2, a value that differs from both the
        // configured start and zero.
        Live().general_settings.life_count = 3;
    }
    std::vector<FakeTile*> Pointers(std::vector<FakeTile>& tiles) {
        std::vector<FakeTile*> out;
        for (auto& t : tiles) out.push_back(&t);
        return out;
    }
    std::unique_ptr<Progress> MakeProgress(std::vector<FakeTile>& tiles, std::shared_ptr<app::save::User> u) {
        // The tiles are captured by reference and collected anew on each call, so later edits or a
        // reassigned vector are what the next save sees. The vector must outlive the returned
        // progress.
        auto p = std::make_unique<Progress>(u, loader, [this, &tiles] { return Pointers(tiles); });
        p->Subscribe(*bus);
        return p;
    }
    // A field in play: a group of 3 of 4 Fruits, its two merged-away tiles, a trash can and an event tile.
    static std::vector<FakeTile> PlayedField() {
        // The cases address these tiles by index, so the order is fixed. The count of 3 on apple
        // is apple itself plus the disabled pear and plum; fig is the fourth of the Fruits and
        // still loose.
        std::vector<FakeTile> t(6);
        const engine::scene::Color red(1, 0, 0, 1);
        t[0] = {"apple", "Fruits", true, false, false, false, 3, red};
        t[1] = {"pear", "Fruits", false, true, false, false, 0, red};
        t[2] = {"plum", "Fruits", false, true, false, false, 0, red};
        t[3] = {"fig", "Fruits", false, false, true, false, 0, red};
        t[4] = {"binTrashCan", "trashCategory", true, false, false, true, 0, engine::scene::Color(0, 0, 1, 1)};
        t[5] = {"oak", "Trees", false, false, false, false, 0, engine::scene::Color(0, 1, 0, 1)};
        return t;
    }
    // Both sides of a comparison pass through the same conversion the save uses, so equality
    // covers the saved members and not the recorded looks.
    static std::vector<WordInfo> Infos(const std::vector<FakeTile>& tiles) {
        std::vector<WordInfo> out;
        for (const auto& t : tiles) out.push_back(ToWordInfo(t));
        return out;
    }
    // Fresh tiles built from saved words, as the rows build them.
    static std::vector<FakeTile> FreshTiles(const std::vector<std::string>& words, const std::vector<WordInfo>& saved) {
        std::vector<FakeTile> out;
        // Only the word, category and colour are copied. Group, disabled, event and trash-can
        // state stay at their defaults, so whatever shows up later was put there by the restore.
        // The saved list must be at least as long as the words, since it is indexed without a
        // check.
        for (std::size_t i = 0; i < words.size(); ++i) {
            FakeTile t;
            t.Word = words[i];
            t.Category = saved[i].Category;
            t.CategoryColor = saved[i].Color.ToColor();
            out.push_back(t);
        }
        return out;
    }
    void TurnEnded() { user->OnTurnEnded(); }

    levels::LevelInfoPtr level;
};

TEST_F(FieldProgressTest, LevelLeftHalfWayResumesWithTilesGroupsLivesAndPluses) {
    auto lifes =
        std::make_unique<Lifes>(bus, user, std::make_shared<app::config::GeneralSettingsConfigProvider>(settings),
                                std::make_shared<app::config::BonusLevelsSettingsConfigProvider>(settings),
                                std::make_shared<app::config::DailySettingsConfigProvider>(settings));
    auto field = PlayedField();
    auto progress = MakeProgress(field, user);
    // The lives object and the progress already listen here. The failed turn that follows takes
    // the lives from 3 to 2, the click adds one plus, and the turn end writes it all down.
    bus->Fire(GameplaySignal::LevelLoaded{level});
    bus->Fire(GameplaySignal::TurnProcessed{false, LevelType::Default});
    user->OnPlusClick(LevelType::Default);
    TurnEnded();

    // The application restarts: a new save object reads the stored document.
    progress.reset();
    // Both old listeners are dropped before the reload, so the LevelLoaded fired at the end is
    // meant for the new lives object alone.
    lifes.reset();
    auto reloaded = MakeWiredUser();
    reloaded->Load();
    std::vector<FakeTile> restored;
    // The restored list is still empty at this point; the words below come from the stored
    // document and not from the tiles. The lambda sees the list once it is filled.
    Progress again(reloaded, loader, [&] { return Pointers(restored); });
    const auto words = again.GetWordsFromSave({"apple", "pear", "plum", "fig", "binTrashCan", "oak"});
    ASSERT_EQ(words, (std::vector<std::string>{"apple", "pear", "plum", "fig", "binTrashCan", "oak"}));
    const auto saved = again.SavedTiles();
    restored = FreshTiles(words, saved);
    // A separate list of pointers that the callback shrinks, standing in for the tiles in play.
    // The restored vector must not grow from here on, or these pointers would dangle.
    std::vector<FakeTile*> inPlay = Pointers(restored);

    tessaline::testing::EngineDriver driver;
    // Sizes become the totals on the badges, giving 3/4 and 0/2. Trees has no entry, so asking for
    // the size of an ungrouped tile's category would throw from at().
    const std::map<std::string, int> groupSizes{{"Fruits", 4}, {"trashCategory", 2}};
    auto task = Progress::SetupWordPresenters(
        saved, Pointers(restored), [&](const std::string& c) { return groupSizes.at(c); },
        /*hasActiveEvents*/ true, [&](FakeTile* t) { std::erase(inPlay, t); });
    ASSERT_TRUE(driver.RunUntil([&] { return task.IsCompleted(); }));

    EXPECT_EQ(Infos(restored), Infos(field));
    EXPECT_EQ(restored[0].look, "group 3/4");
    EXPECT_EQ(restored[1].look, "disabled");
    EXPECT_EQ(restored[3].look, "default");
    EXPECT_TRUE(restored[3].eventView);
    EXPECT_EQ(restored[4].look, "group 0/2");
    // Six tiles less the disabled pear and plum leave four.
    EXPECT_EQ(inPlay.size(), 4u);
    EXPECT_EQ(std::count(inPlay.begin(), inPlay.end(), &restored[1]), 0);

    auto record = reloaded->LevelProgress();
    EXPECT_EQ(record->Lives(), 2);
    EXPECT_EQ(record->Pluses(), 1);
    ASSERT_TRUE(record->WordsDataWithCategory());
    std::vector<std::string> categories;
    for (const auto& [name, tiles] : *record->WordsDataWithCategory()) categories.push_back(name);
    // The order is that of first appearance on the field. A container sorted by name would put
    // Trees before trashCategory, because capitals sort first.
    EXPECT_EQ(categories, (std::vector<std::string>{"Fruits", "trashCategory", "Trees"}));
    ASSERT_NE(record->WordsColorData().Find("Trees"), nullptr);
    EXPECT_EQ(*record->WordsColorData().Find("Trees"), engine::scene::Color(0, 1, 0, 1));

    // The lives come back at load.
    auto lifesAgain =
        std::make_unique<Lifes>(bus, reloaded, std::make_shared<app::config::GeneralSettingsConfigProvider>(settings),
                                std::make_shared<app::config::BonusLevelsSettingsConfigProvider>(settings),
                                std::make_shared<app::config::DailySettingsConfigProvider>(settings));
    bus->Fire(GameplaySignal::LevelLoaded{level});
    // The count must come from the record, as a fresh start would give the configured 3.
    EXPECT_EQ(lifesAgain->Count().Value(), 2);
}

TEST_F(FieldProgressTest, EventMarkComesBackOnlyWhileAnEventRuns) {
    auto field = PlayedField();
    auto saved = Infos(field);
    auto restored = FreshTiles({"apple", "pear", "plum", "fig", "binTrashCan", "oak"}, saved);
    tessaline::testing::EngineDriver driver;
    // The saved fig still carries its event flag, so only the false argument can keep the mark
    // away. The callback for tiles leaving play is empty although pear and plum are disabled, so
    // the restore has to cope without one.
    auto task = Progress::SetupWordPresenters(saved, Pointers(restored), [](const std::string&) { return 4; },
                                              /*hasActiveEvents*/ false, {});
    ASSERT_TRUE(driver.RunUntil([&] { return task.IsCompleted(); }));
    EXPECT_FALSE(restored[3].eventView);
    // The flag must stay off as well as the view, or the next save would carry the mark on.
    EXPECT_FALSE(ToWordInfo(restored[3]).IsEvent);
}

TEST_F(FieldProgressTest, SavingDuringTheTutorialWritesNothing) {
    auto field = PlayedField();
    auto progress = MakeProgress(field, user);
    user->SetIsTutorialFromSettings(true);
    // The local keeps the record alive while the signal carries a raw pointer to it.
    auto record = user->LevelProgress();
    bus->Fire(GameplaySignal::SaveLevelProgress{record.get()});
    EXPECT_FALSE(user->LevelProgress()->WordsData().has_value());
}

TEST_F(FieldProgressTest, ShuffleSaveStoresTilesButKeepsTheStoredLives) {
    auto field = PlayedField();
    auto progress = MakeProgress(field, user);
    Lifes lifes(bus, user, std::make_shared<app::config::GeneralSettingsConfigProvider>(settings),
                std::make_shared<app::config::BonusLevelsSettingsConfigProvider>(settings),
                std::make_shared<app::config::DailySettingsConfigProvider>(settings));
    bus->Fire(GameplaySignal::LevelLoaded{level});
    // Makes the stored and the running count differ: the record holds 3 while the failed turn
    // takes the running lives to 2. A save without a turn end must leave the 3 alone.
    user->LevelProgress()->SetLives(3);
    bus->Fire(GameplaySignal::TurnProcessed{false, LevelType::Default});
    progress->SaveLevelProgress();
    EXPECT_EQ(user->LevelProgress()->Lives(), 3);
    ASSERT_TRUE(user->LevelProgress()->WordsData());
    EXPECT_EQ(user->LevelProgress()->WordsData()->size(), 6u);
    // Read from the stored document, which shows that the save was written out and not just held
    // in memory.
    EXPECT_EQ(Stored()["level_progress"]["words_data"].size(), 6u);
}

TEST_F(FieldProgressTest, DailyChallengeSavesIntoItsDayRecordAndBonusSavesNothing) {
    // The day's record has to exist before the level is loaded, since the tiles are saved into it.
    user->DailyChallengeData().UpdateChallengeData("daily-1", clock->Today(), app::save::DayChallengeState::Available);
    auto field = PlayedField();
    auto progress = MakeProgress(field, user);
    LoadOfType(LevelType::DailyChallenge);
    TurnEnded();
    EXPECT_EQ(progress->GetWordsFromDailySave().size(), 6u);
    EXPECT_EQ(progress->SavedTiles(), Infos(field));

    field[5].IsDisabled = true;
    // A direct save, with no turn end, must reach the day record too.
    progress->SaveLevelProgress();
    EXPECT_TRUE(user->DailyChallengeData().GetLastSave()->WordsData()->at(5).IsDisabled);

    // Snapshot of the whole document: neither a direct save nor a turn end on a bonus level may
    // change anything in it.
    const auto before = Stored();
    LoadOfType(LevelType::BonusLevel);
    progress->SaveLevelProgress();
    TurnEnded();
    EXPECT_EQ(Stored(), before);
    EXPECT_TRUE(progress->SavedTiles().empty());
}

TEST_F(FieldProgressTest, SavedListThatDoesNotFitTheLevelIsDiscarded) {
    auto field = PlayedField();
    auto progress = MakeProgress(field, user);
    TurnEnded();
    ASSERT_TRUE(user->LevelProgress()->WordsData());
    const std::vector<std::string> layout{"apple", "pear", "plum", "fig", "binTrashCan", "oak"};
    struct Case {
        const char* name;
        std::vector<std::string> layout;
    };
    // The first case fails on length, 5 words against 6 saved tiles. The second has the right
    // length but elm in place of oak, so only comparing words can catch it.
    const Case cases[] = {
        {"a shorter layout", {"apple", "pear", "plum", "fig", "binTrashCan"}},
        {"a foreign word", {"apple", "pear", "plum", "fig", "binTrashCan", "elm"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(SavedTilesFitLayout(*user->LevelProgress()->WordsData(), c.layout));
    }
    EXPECT_TRUE(SavedTilesFitLayout(*user->LevelProgress()->WordsData(), layout));
    // Asking with a layout that does not fit also drops the stored list, so the checks that
    // dereference it have to come first.
    EXPECT_EQ(progress->GetWordsFromSave(cases[1].layout), std::vector<std::string>{});
    EXPECT_FALSE(user->HasLevelProgress() && user->LevelProgress()->WordsData());
    EXPECT_TRUE(progress->GetWordsFromSave().empty());
}

TEST_F(FieldProgressTest, AFinishedFieldIsNeitherStoredNorResumed) {
    auto field = PlayedField();
    auto progress = MakeProgress(field, user);
    const std::vector<std::string> layout{"apple", "pear", "plum", "fig", "binTrashCan", "oak"};
    TurnEnded();
    // The last list with tiles in play, which the saves of the finished field below must not
    // replace.
    const auto playable = Stored()["level_progress"]["words_data"];
    ASSERT_EQ(playable.size(), 6u);

    // The last chain of a level: every tile is out of play until the win clears the record.
    for (auto& t : field) t.IsDisabled = true;
    TurnEnded();
    progress->SaveLevelProgress();
    EXPECT_EQ(Stored()["level_progress"]["words_data"], playable) << "the last playable tiles stay stored";

    // A finished field stored by an older build is not resumed.
    user->SetWordDataForShuffle(Infos(field), {});
    // Confirms that the finished list really went into the record by this direct route, so the
    // empty result below is a refusal and not a missing save.
    ASSERT_TRUE(IsFinishedField(*user->LevelProgress()->WordsData()));
    auto reloaded = MakeWiredUser();
    reloaded->Load();
    Progress again(reloaded, loader, [] { return std::vector<FakeTile*>{}; });
    EXPECT_TRUE(again.GetWordsFromSave(layout).empty());
    EXPECT_FALSE(reloaded->HasLevelProgress() && reloaded->LevelProgress()->WordsData());

    // The day record likewise keeps its last playable tiles.
    user->DailyChallengeData().UpdateChallengeData("daily-1", clock->Today(), app::save::DayChallengeState::Available);
    LoadOfType(LevelType::DailyChallenge);
    // The progress collects its tiles through a reference to this vector, so the reassignment
    // gives it a playable field again.
    field = PlayedField();
    TurnEnded();
    for (auto& t : field) t.IsDisabled = true;
    TurnEnded();
    EXPECT_FALSE(IsFinishedField(*user->DailyChallengeData().GetLastSave()->WordsData()));
}

TEST_F(FieldProgressTest, RestoreStopsAtTheShorterOfTilesAndSavedEntries) {
    auto saved = Infos(PlayedField());
    std::vector<FakeTile> few(2);
    tessaline::testing::EngineDriver driver;
    // Two tiles meet six saved entries, so only apple and pear are applied. Both callbacks are
    // empty, although apple is a group and pear is disabled.
    auto task = Progress::SetupWordPresenters(saved, Pointers(few), {}, false, {});
    ASSERT_TRUE(driver.RunUntil([&] { return task.IsCompleted(); }));
    EXPECT_EQ(few[1].look, "disabled");
}

// The real play field: a level left with a group and two merged-away tiles is laid out again the same way.
class FieldProgressOnTheFieldTest : public rules_testing::RulesFixture {
protected:
    FieldProgressOnTheFieldTest() {
        // The id at index 1 equals the name MakeLevel gives its level, so the user's index, the
        // loader and the field all refer to one level.
        loader->ids[1] = "hand-made";
        user->SetLevelIndex(1);
        // All 8 words are on the field from the start, which leaves (8 - 8 + 4 - 1) / 4 = 0 plus
        // batches.
        level = test::MakeLevel({{"fruit", {"apple", "pear", "plum", "fig"}}, {"tree", {"oak", "ash", "elm", "yew"}}},
                                4, 8);
        loader->loaded = level;
    }
    void BuildField() {
        // The frame driver goes first because it works on the scene, then the old canvas and
        // camera, which are reached through the field and so must be destroyed before it is reset.
        frames.reset();
        if (field) {
            scene.DestroyImmediate(*field->canvas);
            scene.DestroyImmediate(*field->camera);
            field.reset();
        }
        FieldSceneOptions options;
        options.signalBus = bus;
        // The field's save over the player save (the field writes its tiles into it).
        options.bind = [this](engine::di::Container& c) {
            // Takes whatever user the fixture holds when the binding runs, so a test that swaps
            // the user must do so before building the field.
            c.Bind<IFieldSave>().FromInstance(std::make_shared<UserFieldSave>(user, loader, nullptr, nullptr));
        };
        field = BuildFieldScene(scene, options);
        ASSERT_NE(field, nullptr);
        frames = std::make_unique<engine::render::SceneFrameDriver>(driver.Loop(), scene);
    }
    std::vector<WordInfo> FieldInfos() {
        std::vector<WordInfo> out;
        for (auto* t : field->manager->AllWordPresenters()) out.push_back(ToWordInfo(*t));
        return out;
    }
    Presenter* Tile(const std::string& word) {
        for (auto* t : field->manager->AllWordPresenters())
            if (t->Word == word) return t;
        return nullptr;
    }

    // Members are destroyed in reverse order: the frame driver goes before the field, the scene
    // and the engine driver whose loop it was given.
    tessaline::testing::EngineDriver driver;
    engine::scene::Scene scene;
    std::unique_ptr<FieldScene> field;
    std::unique_ptr<engine::render::SceneFrameDriver> frames;
    levels::LevelInfoPtr level;
};

TEST_F(FieldProgressOnTheFieldTest, ResumedLevelLaysOutTheSavedTiles) {
    BuildField();
    field->Load(level);
    driver.RunFrames(3);
    ASSERT_EQ(field->manager->AllWordPresenters().size(), 8u);
    // Three of the four fruit words, matching the pear and plum disabled next. The task is kept in
    // a local while a frame runs.
    auto group = Tile("apple")->GroupView(3, 4, false, false);
    driver.RunFrames(1);
    Tile("pear")->Disabled();
    Tile("plum")->Disabled();
    user->OnTurnEnded();
    const auto played = FieldInfos();
    ASSERT_TRUE(user->LevelProgress()->WordsData());

    // Restart: a new save object over the stored document and a new field.
    user = MakeWiredUser();
    user->Load();
    BuildField();
    field->Load(level);
    ASSERT_TRUE(driver.RunUntil([&] { return !field->manager->IsSetupRunning(); }));
    driver.RunFrames(3);
    EXPECT_EQ(FieldInfos(), played);
    EXPECT_EQ(Tile("apple")->CurrentState, WordState::GroupView);
    EXPECT_TRUE(Tile("pear")->IsDisabled);
    const auto& inPlay = field->manager->WordPresenters();
    // A disabled tile is still listed among all presenters but no longer among those in play.
    EXPECT_EQ(std::count(inPlay.begin(), inPlay.end(), Tile("pear")), 0);
    EXPECT_EQ(std::count(inPlay.begin(), inPlay.end(), Tile("apple")), 1);
}

// A stored list that names a word the level does not have (an edited or damaged save, a changed level) is
// dropped with the progress: the level lays out fresh from its seed instead of showing foreign tiles.
TEST_F(FieldProgressOnTheFieldTest, SavedTilesThatDoNotFitTheLevelAreDroppedAndTheLevelStartsFresh) {
    BuildField();
    field->Load(level);
    driver.RunFrames(3);
    // Taken before any tile changes, as the layout the seed alone produces.
    const auto fresh = FieldInfos();
    Tile("pear")->Disabled();
    user->OnTurnEnded();
    auto saved = *user->LevelProgress()->WordsData();
    ASSERT_EQ(saved.size(), 8u);
    // The list keeps its 8 entries, so its length gives nothing away. The group flag here and the
    // disabled pear would both show if even part of the list were restored.
    saved[0].Word = "ghost";
    saved[0].GroupState = true;
    user->SetWordDataForShuffle(saved, {});

    user = MakeWiredUser();
    user->Load();
    BuildField();
    field->Load(level);
    ASSERT_TRUE(driver.RunUntil([&] { return !field->manager->IsSetupRunning(); }));
    driver.RunFrames(3);
    EXPECT_EQ(FieldInfos(), fresh);
    EXPECT_EQ(Tile("ghost"), nullptr);
    EXPECT_FALSE(Tile("pear")->IsDisabled);
    EXPECT_EQ(field->manager->WordPresenters().size(), 8u);
    EXPECT_FALSE(user->HasLevelProgress() && user->LevelProgress()->WordsData());
}

}  // namespace
}  // namespace tessaline::game::field
