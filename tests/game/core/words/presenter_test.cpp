// Word tiles on a laid-out field: state looks, the colour table, group badges and delayed looks.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "../field/field_test_support.hpp"
#include "engine/anim/animation_component.hpp"
#include "engine/core/exceptions.hpp"
#include "engine/localization/localization_settings.hpp"
#include "engine/tween/tween_loop.hpp"
#include "engine/ui/canvas.hpp"
#include "game/core/field/word_pool.hpp"
#include "game/core/words/garbage_word_presenter.hpp"
#include "game/core/words/group_state.hpp"

namespace tessaline::game::test {
namespace {

// The celebration flag and the sounds of the tiles, recorded.
struct RecordingSave : field::NoFieldSave {
    bool played = false;
    bool AnimationPlayed() const override { return played; }
    void SetUpAnimationPlayedState(bool v) override { played = v; }
};
struct RecordingSounds : field::NoTileServices {
    std::vector<std::string> sounds;
    void PlaySfx(const std::string& id, float) override { sounds.push_back(id); }
};

class PresenterTest : public FieldFixture {
protected:
    void SetUp() override {
        // The hook has to be assigned before Build, or the field would be made without the
        // recorders and the sound and celebration checks would see nothing.
        bind = [this](engine::di::Container& c) {
            c.Bind<field::IFieldSave>().FromInstance(save);
            c.Bind<field::ITileServices>().FromInstance(tiles);
        };
        Build(false);
        Load(MakeLevel(
            {{"fruit", {"apple", "pear", "plum", "fig"}}, {"trashCategory", {"sock", "can", "cup", "lidTrashCan"}}}, 4,
            8));
    }
    // Declared ahead of the two references below, because members are initialised in declaration
    // order and played and sounds bind into these objects.
    std::shared_ptr<RecordingSave> save = std::make_shared<RecordingSave>();
    std::shared_ptr<RecordingSounds> tiles = std::make_shared<RecordingSounds>();
    bool& played = save->played;
    std::vector<std::string>& sounds = tiles->sounds;
};

TEST_F(PresenterTest, ALongWordOrNameShrinksToFitItsTileAndAShortOneKeepsTheAuthoredSize) {
    Presenter* t = Tile("apple");
    const float authored = t->text->GetFontSize();
    const float room = t->text->GetTransform().GetRect().width;
    ASSERT_GT(room, 0.f);
    t->Clear();
    t->Initialize(WordInit("Impressionism", "art", levels::LevelType::BonusLevel, WordPresenterType::DefaultBubble));
    EXPECT_LT(t->text->GetFontSize(), authored);
    EXPECT_LE(t->text->GetPreferredSize().x, room + 0.5f);
    // A name of four words wraps to lines that must still fit the tile's height.
    t->Clear();
    t->Initialize(
        WordInit("Little Red Riding Hood", "tales", levels::LevelType::BonusLevel, WordPresenterType::DefaultBubble));
    EXPECT_LE(t->text->GetPreferredSize(room).y, t->text->GetTransform().GetRect().height + 0.5f);
    t->Clear();
    // Two long names have shrunk this tile by now. A short word must start again from the authored
    // size, not from the last shrunken one.
    t->Initialize(WordInit("Fig", "fruit", levels::LevelType::BonusLevel, WordPresenterType::DefaultBubble));
    EXPECT_FLOAT_EQ(t->text->GetFontSize(), authored);
}

TEST_F(PresenterTest, StateColoursFollowTheTable) {
    Presenter* t = Tile("apple");
    const auto& c = *field->wordConfig;
    // Alpha 1 makes this count as a given colour; the Disabled and GroupView rows expect it as
    // their text.
    t->CategoryColor = {0.5f, 0.1f, 0.1f, 1};
    struct Case {
        WordState state;
        engine::scene::Color background, text;
    };
    // GroupState is still false here, so Default expects the plain text colour; the group variant
    // is checked after the loop.
    const Case cases[] = {
        {WordState::Default, c.defaultColor, c.textColor},
        {WordState::Selected, c.selectedColor, c.defaultColor},
        {WordState::Incorrect, c.incorrectColor, c.defaultColor},
        {WordState::Booster, c.correctedColor, c.textColor},
        {WordState::Disabled, c.defaultColor, t->CategoryColor},
        {WordState::GroupView, c.defaultColor, t->CategoryColor},
        {WordState::Completed, c.correctedColor, c.defaultColor},
        {WordState::BroomBooster, c.broomBoosterColor, c.textColor},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(WordStateName(k.state));
        const ColorState s = t->GetPresenterColors(k.state);
        EXPECT_EQ(s.BackgroundColor, k.background);
        EXPECT_EQ(s.TextColor, k.text);
    }
    // A group tile's default text takes the category colour; no colour given (alpha 0) falls back.
    t->GroupState = true;
    EXPECT_EQ(t->GetPresenterColors(WordState::Default).TextColor, t->CategoryColor);
    t->CategoryColor = engine::scene::Color::Clear();
    EXPECT_EQ(t->GetPresenterColors(WordState::Default).TextColor, c.textColor);
    try {
        t->GetPresenterColors(WordState::QuoteBubbleState);
        ADD_FAILURE();
    } catch (const engine::InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "QuoteBubbleState presenter state is not implemented!");
    }
}

TEST_F(PresenterTest, DisabledKeepsTheLastStateAndSelectedIsIdempotent) {
    Presenter* t = Tile("pear");
    t->Selected();
    EXPECT_EQ(t->CurrentState, WordState::Selected);
    // Black serves as a marker: a second paint of the selected look would overwrite it.
    t->backgroundImage->color = {0, 0, 0, 1};
    t->Selected();  // already selected: no repaint
    EXPECT_EQ(t->backgroundImage->color, (engine::scene::Color{0, 0, 0, 1}));
    t->Disabled();
    EXPECT_TRUE(t->IsDisabled);
    EXPECT_EQ(t->CurrentState, WordState::Selected);
    EXPECT_FALSE(t->collider->IsActiveSelf());
}

// Three tiles get the wrong look at once and part ways: a stays in play and returns to Default, b
// is disabled, and c goes back to the pool and is reused. The delayed end has to notice both
// changes before it touches a tile.
TEST_F(PresenterTest, TheWrongLookEndsAfter600MsUnlessTheTileLeftPlayOrWasReused) {
    Presenter* a = Tile("apple");
    Presenter* b = Tile("pear");
    Presenter* c = Tile("plum");
    // The look is applied before the task first waits, so the state can be checked without running
    // a frame; Forget leaves the delay to the driver.
    a->Incorrect().Forget();
    b->Incorrect().Forget();
    c->Incorrect().Forget();
    EXPECT_EQ(a->CurrentState, WordState::Incorrect);
    b->Disabled();
    // c goes back to the pool and is handed out again for another word.
    field->manager->wordPool->ReturnWordPresenterToPool(*c);
    c->Clear();
    // A state other than Default, so that a stale reset by the old delay would show.
    c->CurrentState = WordState::Selected;
    driver.RunFor(650);
    EXPECT_EQ(a->CurrentState, WordState::Default);
    EXPECT_TRUE(b->IsDisabled);
    EXPECT_EQ(c->CurrentState, WordState::Selected);
}

TEST_F(PresenterTest, AGroupBadgeCountsAndACompleteGroupIsAnnouncedAfter500Ms) {
    Presenter* t = Tile("apple");
    std::vector<Presenter*> completed;
    // The handle has to stay in scope for the subscription to last. The vector is declared first
    // and so outlives the handler that refers to it.
    auto sub = field->signalBus->Subscribe<app::signals::GameplaySignal::WordsGroupCompleted>(
        [&](const app::signals::GameplaySignal::WordsGroupCompleted& s) {
            completed.push_back(AsPresenter(s.WordPresenter));
        });
    // Three of five is an unfinished group: it gets its badge, one merge sound and the
    // celebration, and it must not be announced.
    t->GroupView(3, 5, true, false).Forget();
    EXPECT_TRUE(t->GroupState);
    EXPECT_EQ(t->CollectedWordsCount, 3);
    EXPECT_EQ(t->groupStateView->LabelText(), "3/5");
    EXPECT_EQ(sounds.size(), 1u);
    EXPECT_TRUE(played);  // the first group ever shows the celebration
    EXPECT_TRUE(t->winAnimationView->IsActiveSelf());
    Presenter* u = Tile("pear");
    u->GroupView(4, 4, true, false).Forget();
    EXPECT_EQ(sounds.size(), 1u);  // a complete group plays no merge sound
    EXPECT_TRUE(u->IsDisabled);
    EXPECT_FALSE(u->winAnimationView->IsActiveSelf());
    // The two runs bracket the 500 ms delay: nothing at 450 ms, one signal by 550 ms, and that one
    // from u alone.
    driver.RunFor(450);
    EXPECT_TRUE(completed.empty());
    driver.RunFor(100);
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_EQ(completed[0], u);
}

// A tile kept from a signal names nothing once the field that held it is gone (no dangling tile).
// Without icon art a group badge names its category by initials, as the chip reads in either language.
TEST(GroupBadgeInitials, TakeTheFirstLettersOfTwoWordsOrTheFirstTwoOfOne) {
    // Initials of two words are upper-cased, so farm animals gives FA, and Countries of Africa
    // gives CO from its first two words. A single word keeps its own case, as Hats gives Ha. An
    // umlaut counts as one letter although it takes two bytes in UTF-8, so cutting by bytes would
    // break it. Blank names give an empty string.
    const std::pair<const char*, const char*> cases[] = {
        {"Wedding words", "WW"},
        {"Hats", "Ha"},
        {"farm animals", "FA"},
        {"Ägyptische Götter", "ÄG"},
        {"Öl", "Öl"},
        {"Countries of Africa", "CO"},
        {"X", "X"},
        {"", ""},
        {"  ", ""},
    };
    for (const auto& [name, initials] : cases) EXPECT_EQ(GroupState::Initials(name), initials) << name;
}

// Keeps a signal beyond the life of its field. The tile reference inside has to notice that the
// tile is gone, as AsPresenter would otherwise return a pointer to freed memory.
TEST_F(PresenterTest, ATileKeptFromASignalReadsNullOnceItsFieldIsGone) {
    app::signals::GameplaySignal::WordsGroupCompleted kept;
    auto sub = field->signalBus->Subscribe<app::signals::GameplaySignal::WordsGroupCompleted>(
        [&](const app::signals::GameplaySignal::WordsGroupCompleted& s) { kept = s; });
    Presenter* t = Tile("apple");
    t->GroupView(4, 4, false, false).Forget();
    driver.RunFor(600);
    ASSERT_EQ(AsPresenter(kept.WordPresenter), t);
    EXPECT_EQ(AsPresenter(app::signals::PresenterPtr(field->manager)), nullptr);  // a component, not a tile
    // The subscription is dropped first, while the field that holds the bus still exists. The
    // field goes last, because the canvas and camera to destroy are reached through it.
    sub = {};
    frames.reset();
    scene.DestroyImmediate(*field->canvas);
    scene.DestroyImmediate(*field->camera);
    field.reset();
    EXPECT_FALSE(kept.WordPresenter);
    EXPECT_EQ(AsPresenter(kept.WordPresenter), nullptr);
}

TEST_F(PresenterTest, TrashBadgesCountTheTrashWordOneMoreAndTheCanPlaysTheCorrectSound) {
    auto* word = dynamic_cast<GarbageWordPresenter*>(Tile("sock"));
    auto* can = dynamic_cast<GarbageWordPresenter*>(Tile("lidTrashCan"));
    ASSERT_TRUE(word && can);
    // The trash word reports one more than the total it is given, so 3 becomes 4, while its badge
    // shows the bare count 2 instead of 2/3.
    word->GroupView(2, 3, true, false).Forget();
    EXPECT_EQ(word->GroupCount(), 4);
    EXPECT_EQ(word->groupStateView->LabelText(), "2");
    sounds.clear();
    // The can keeps the total as given, and even a full group of 3 of 3 plays a sound here, unlike
    // a plain tile's.
    can->GroupView(3, 3, true, false).Forget();
    EXPECT_EQ(can->GroupCount(), 3);
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0], "Answer/Correct");
}

TEST_F(PresenterTest, TrashTilesPlayTheirBroomCollectAndCompletedClips) {
    auto* word = dynamic_cast<GarbageWordPresenter*>(Tile("sock"));
    ASSERT_TRUE(word && word->broomBoosterAnimation && word->animation);
    word->BroomBoosterAnimation();
    EXPECT_EQ(word->broomBoosterAnimation->Player().CurrentClip(), "broom");
    auto* canvas = word->GetSceneObject().GetComponent<engine::ui::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->sortingOrder, GarbageWordPresenter::SortOrder);
    // The same player moves from broom to collect, while Completed below uses the tile's other
    // player.
    word->GroupView(1, 3, false, false).Forget();
    EXPECT_EQ(word->broomBoosterAnimation->Player().CurrentClip(), "collect");
    word->Completed();
    EXPECT_EQ(word->animation->Player().CurrentClip(), "complete");
}

TEST_F(PresenterTest, AReborrowedTileComesBackCleared) {
    auto* pool = field->manager->wordPool;
    Presenter* t = Tile("apple");
    t->GroupView(1, 4, false, false).Forget();
    t->IsDisabled = true;
    field->signalBus->Fire<app::signals::GameplaySignal::LevelUnloaded>();
    Presenter* again = nullptr;
    // The pool may hand out other tiles first, so it borrows until the same one turns up. The
    // limit of 64 ends the loop if the tile did not come back.
    for (int i = 0; i < 64 && again != t; ++i) again = &pool->GetWordPresenterFromPool();
    ASSERT_EQ(again, t);
    EXPECT_FALSE(t->GroupState);
    EXPECT_FALSE(t->IsDisabled);
    EXPECT_EQ(t->CurrentState, WordState::Default);
    EXPECT_EQ(t->LocalizedWord(), "");
}

// Fades on the tween manager, driven by the fixture's frames.
class PresenterFadeTest : public PresenterTest {
protected:
    // The fades started by loading the level are driven from here on, so a test that needs a
    // settled tile first runs 1600 ms.
    void SetUp() override {
        PresenterTest::SetUp();
        tweens = engine::tween::AttachToLoop(engine::tween::TweenManager::Current(), driver.Loop());
    }
    // The manager is shared through Current, so leftover tweens are killed here, or they would
    // carry on into the next test with tiles that no longer exist.
    void TearDown() override {
        tweens = {};
        engine::tween::TweenManager::Current().KillAll();
    }
    static WordInit Init(const char* word) {
        return WordInit(word, "fruit", levels::LevelType::Default, WordPresenterType::DefaultBubble);
    }
    engine::loop::PhaseHandle tweens;
};

TEST_F(PresenterFadeTest, ANewWordFadesInBubbleFirstThenLabel) {
    Presenter* t = Tile("apple");
    t->Initialize(Init("apple"));
    driver.RunFrames(1);
    EXPECT_LT(t->backgroundImage->color.a, 0.1f);
    EXPECT_LT(t->text->color.a, 0.05f);
    // By 450 ms the bubble is opaque while the label is still on its way, and by about 1550 ms the
    // label is too, which shows the order of the two fades.
    driver.RunFor(450);
    EXPECT_FLOAT_EQ(t->backgroundImage->color.a, 1.f);
    EXPECT_LT(t->text->color.a, 0.9f);
    driver.RunFor(1100);
    EXPECT_FLOAT_EQ(t->text->color.a, 1.f);
}

TEST_F(PresenterFadeTest, TheHiddenTutorialHandPausesTheFades) {
    Presenter* t = Tile("pear");
    t->Initialize(Init("pear"));
    driver.RunFor(1600);              // the untracked fade of the set-up is over
    t->Sequences.push_back(nullptr);  // a forgotten slot is skipped
    t->PlayEnableStateAnimation();
    driver.RunFrames(1);
    field->signalBus->Fire<app::signals::TutorialSignals::HideHand>();
    // Unpaused, the bubble would be opaque after 450 ms, so an alpha under 0.1 after 600 ms proves
    // that the fade stands still.
    driver.RunFor(600);
    EXPECT_LT(t->backgroundImage->color.a, 0.1f);
}

TEST_F(PresenterFadeTest, AGroupTileLeavingFadesOutWithItsClipAndIsDisabledAtTheEnd) {
    driver.RunFor(1600);  // the set-up's fade-in is over
    Presenter* t = Tile("plum");
    ASSERT_NE(t->animation, nullptr);
    t->GroupState = true;
    t->AnimationDisabled();
    EXPECT_TRUE(t->IsDisabled);
    EXPECT_FALSE(t->collider->IsActiveSelf());
    EXPECT_TRUE(t->animation->IsPlaying());
    EXPECT_TRUE(t->backgroundview->IsActiveSelf());
    // Partway at 100 ms and finished by 300 ms, when the background object is switched off and the
    // bubble's alpha is 0.
    driver.RunFor(100);
    EXPECT_GT(t->text->color.a, 0.f);
    EXPECT_LT(t->text->color.a, 1.f);
    driver.RunFor(200);
    EXPECT_FALSE(t->backgroundview->IsActiveSelf());
    EXPECT_FLOAT_EQ(t->backgroundImage->color.a, 0.f);
}

TEST_F(PresenterFadeTest, WithoutAClipPlayerOrInTheTutorialATileLeavesAtOnce) {
    Presenter* plain = Tile("fig");
    // Without a clip player there is nothing to wait for, so the background is gone before a
    // single frame runs.
    plain->animation = nullptr;
    plain->AnimationDisabled();
    EXPECT_FALSE(plain->backgroundview->IsActiveSelf());

    *field->tutorialActive = true;
    Presenter* t = Tile("apple");
    t->AnimationDisabled();
    EXPECT_FALSE(t->backgroundview->IsActiveSelf());
}

TEST_F(PresenterFadeTest, ATileHandedOutAgainDuringItsFadeOutKeepsItsNewLook) {
    driver.RunFor(1600);
    Presenter* t = Tile("pear");
    t->GroupState = true;
    t->AnimationDisabled();
    // The fade-out is over by 300 ms, so the tile is reused in the middle of it.
    driver.RunFor(100);
    t->Clear();
    t->Initialize(Init("plum"));
    // Long enough for the old fade's end and for the new fade-in. Had the old one not been
    // dropped, its last step would disable the tile and hide the background.
    driver.RunFor(2000);
    EXPECT_FALSE(t->IsDisabled);
    EXPECT_TRUE(t->backgroundview->IsActiveSelf());
    EXPECT_FLOAT_EQ(t->text->color.a, 1.f);
}

TEST_F(PresenterFadeTest, ABadgePlaysItsMergeClipWhenItIsSetUp) {
    Presenter* t = Tile("apple");
    ASSERT_NE(t->groupStateView->animation, nullptr);
    t->GroupView(2, 4, false, false).Forget();
    EXPECT_TRUE(t->groupStateView->animation->IsPlaying());
    driver.RunFor(400);
    EXPECT_FALSE(t->groupStateView->animation->IsPlaying());
    EXPECT_FLOAT_EQ(t->groupStateView->GetTransform().GetLocalScale().x, 1.f);
}

// Labels from the "WordDatabase" table of the current localisation settings.
class PresenterLabelTest : public PresenterTest {
protected:
    // The settings are in place before the base set-up, because that loads the level, whose tiles
    // need the tables for their labels. The process id keeps the folders of parallel runs apart.
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() / ("tessaline-labels-" + std::to_string(::getpid()));
        Write("locales.json", R"({"defaultTable": "Strings", "fallback": "en",
            "locales": [{"code": "en", "name": "English"}, {"code": "fr", "name": "French"}]})");
        Write("en/WordDatabase.json", R"({"apple": "Apple", "lid": "Lid"})");  // no "plum": the key shows
        Write("fr/WordDatabase.json", R"({"apple": "Pomme"})");
        settings = std::make_unique<engine::localization::LocalizationSettings>(folder);
        engine::localization::LocalizationSettings::SetInstance(settings.get());
        settings->InitializeAsync().Forget();
        PresenterTest::SetUp();
        ASSERT_TRUE(settings->IsInitialized());
    }
    // The shared instance is cleared before settings is destroyed with the fixture, so no later
    // code follows a dead pointer.
    void TearDown() override {
        engine::localization::LocalizationSettings::SetInstance(nullptr);
        std::filesystem::remove_all(folder);
    }
    // Parent folders are made first, since ofstream doesn't create them. The temporary stream
    // closes at the end of its statement, so the text is written out before the settings read it.
    void Write(const std::string& name, const std::string& text) {
        std::filesystem::create_directories((folder / name).parent_path());
        std::ofstream(folder / name) << text;
    }
    std::filesystem::path folder;
    std::unique_ptr<engine::localization::LocalizationSettings> settings;
};

TEST_F(PresenterLabelTest, LabelsFollowTheTableAndTheSelectedLanguage) {
    struct Case {
        const char* word;
        levels::LevelType type;
        const char* english;
        const char* french;
    };
    // APPLE finds the entry apple, so the lookup ignores case, and lidTrashCan finds lid, so the
    // suffix is dropped for the key.
    const Case cases[] = {
        {"APPLE", levels::LevelType::Default, "Apple", "Pomme"},
        {"lidTrashCan", levels::LevelType::Default, "Lid", "Lid"},    // no French entry: the fallback language
        {"Plum", levels::LevelType::DailyChallenge, "Plum", "Plum"},  // in no table: the key
        {"apple", levels::LevelType::BonusLevel, "apple", "apple"},   // the stored word, no lookup
    };
    std::vector<Presenter*> tiles;
    for (const auto& c : cases) {
        // The argument is evaluated before the vector grows, so sizes 0 to 3 pick apple, pear,
        // plum and fig, one tile for each case.
        Presenter* t = tiles.emplace_back(Tile(tiles.empty()       ? "apple"
                                               : tiles.size() == 1 ? "pear"
                                               : tiles.size() == 2 ? "plum"
                                                                   : "fig"));
        t->Initialize(WordInit(c.word, "fruit", c.type, WordPresenterType::DefaultBubble));
        EXPECT_EQ(t->LocalizedWord(), c.english) << c.word;
        EXPECT_EQ(t->text->GetText(), c.english) << c.word;
    }
    // No tile is initialised again: the change of language alone has to refresh the texts already
    // shown.
    settings->SetSelectedLocale(*settings->GetLocale("fr"));
    for (size_t i = 0; i < tiles.size(); ++i) EXPECT_EQ(tiles[i]->text->GetText(), cases[i].french) << cases[i].word;
}

}  // namespace
}  // namespace tessaline::game::test
