// The match indication in the running game: the group panel on the real gameplay screen, fed by the real field.
// Category chips on default levels (phases, chains, groups, completion, resume, language), the general
// indicators when the chips are switched off, and the quote indicator of a bonus level's quote tiles.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/config/config_providers.hpp"
#include "app/content/quote_database.hpp"
#include "app/device/audio_service.hpp"
#include "app/ports/indicator/indicator_service.hpp"
#include "app/states/app_state_machine.hpp"
#include "app/utils/string_extensions.hpp"
#include "app/states/i_screen_flow.hpp"
#include "app/states/level_play_states.hpp"
#include "app/states/menu_states.hpp"
#include "composition/game_object_templates.hpp"
#include "debug/level_solver.hpp"
#include "engine/input/pointer_input.hpp"
#include "engine/localization/localization_settings.hpp"
#include "engine/ui/layout_rebuilder.hpp"
#include "engine/ui/screen_point.hpp"
#include "features/daily_bonus/bonus/bonus_level_manager.hpp"
#include "game/core/field/field_play.hpp"
#include "game/core/field/game_play_field_manager.hpp"
#include "game/core/indication/group_panel.hpp"
#include "game/core/words/group_state.hpp"
#include "game/core/words/presenter.hpp"
#include "game/core/words/quote_word_presenter.hpp"
#include "game/presentation/indication/categories_indicator_controller.hpp"
#include "game/presentation/indication/category_indicator.hpp"
#include "game/presentation/indication/correct_indicator.hpp"
#include "game/presentation/indication/general_indicator_controller.hpp"
#include "game/presentation/indication/incorrect_indicator.hpp"
#include "game/presentation/indication/quote_indicator.hpp"
#include "game/presentation/indication/quote_indicator_controller.hpp"
#include "game/presentation/indication/selected_indicator.hpp"
#include "support/app/app_context_fixture.hpp"
#include "support/composition/full_game_fixture.hpp"
#include "support/game/field_moves.hpp"
#include "support/game/pointer_drag.hpp"

namespace tessaline::composition {

namespace keys = app::content::screen_keys;
namespace {

namespace sig = app::signals;
using G = sig::GameplaySignal;
using app::save::CategoryIndicatorState;
using app::states::GameplayState;
using app::states::MainMenuState;
using game::presentation::indication::CategoriesIndicatorController;
using game::presentation::indication::CategoryIndicator;
using game::presentation::indication::GeneralIndicatorController;
using game::presentation::indication::QuoteIndicator;
using game::presentation::indication::QuoteIndicatorController;

// Every sound asked for, in order.
class RecordingAudio : public app::device::IAudioService {
public:
    void PlayUiSfx(const app::device::AudioClipReference&) override {}
    void PlaySfx(const app::device::AudioClipReference&) override {}
    // Plays asked for by clip id are the ones recorded; the clip-reference overloads above drop
    // their calls, so Count cannot see them.
    void PlaySfx(const std::string& audioClipId, float) override { clips.push_back(audioClipId); }
    void EnableSound() override {}
    // Counts exact matches since the fixture was made. Nothing clears the list, so an expected
    // number covers the whole test so far and not just the last drag.
    int Count(const std::string& clip) const { return static_cast<int>(std::count(clips.begin(), clips.end(), clip)); }
    std::vector<std::string> clips;
};

// The same phases for every level.
class FixedPhases : public app::ports::indicator::IndicatorService {
public:
    // The list is moved into the one data object that GetIndicatorSettingsByLevelId hands out.
    explicit FixedPhases(std::vector<int> phases) { data.Phases = std::move(phases); }
    void Initialize() override {}
    // The level id is ignored. The pointer leads into this object, so it is valid only as long as
    // the fixture's shared pointer, or another owner, keeps the object alive.
    const app::config::OpenCategoriesData* GetIndicatorSettingsByLevelId(const std::string&) const override {
        return &data;
    }
    app::config::OpenCategoriesData data;
};

// Fixture for the panel tests. Configure puts the recorder, and phases if a test made some, into
// the container. A test that wants phases therefore assigns them before Start, and a test that
// wants other content changes the content root before Start too.
class MatchIndicationFlowTest : public testing::FullGameFixture {
protected:
    void Configure(engine::di::Container& c) override {
        c.Override<app::device::IAudioService>().FromInstance(audio);
        // With phases left null the container keeps its own indicator service, which is what the
        // tests without phases run on.
        if (phases) c.Override<app::ports::indicator::IndicatorService>().FromInstance(phases);
    }
    void Resolve() override { indicatorConfig = app->Container().Resolve<app::config::IndicatorConfigProvider>(); }
    // The provider came from the container, so the fixture gives up its share here instead of
    // keeping it alive past the game.
    void Release() override { indicatorConfig.reset(); }

    // Gives the first tile on the field that is marked as a group, is still enabled and has this
    // category. Before the first merge there is none, and the result is null. The pointer belongs
    // to the scene.
    game::Presenter* GroupTile(const std::string& category) {
        for (auto* tile : Manager().WordPresenters())
            if (tile->GroupState && !tile->IsDisabled && tile->Category == category) return tile;
        return nullptr;
    }
    // Both the component type and the object's name must match, and the first hit wins. Null when
    // nothing fits, so callers assert before they follow the pointer.
    template <class T>
    T* Named(const std::string& name) {
        for (auto* c : Scene().FindObjectsOfType<T>(true))
            if (c->GetSceneObject().GetName() == name) return c;
        return nullptr;
    }
    // Looked up afresh on each call, so that code after a restart or a level change does not go on
    // using a controller of an earlier screen.
    CategoriesIndicatorController* Chips() { return Named<CategoriesIndicatorController>("Categories"); }
    // The states are copied out in the order of the active chips. Two such lists are equal only
    // when the number of chips, their order and each state agree.
    std::vector<CategoryIndicatorState> States() {
        std::vector<CategoryIndicatorState> out;
        for (auto* chip : Chips()->ActiveIndicators()) out.push_back(chip->CurrentIndicatorState);
        return out;
    }
    int CountState(CategoryIndicatorState state) {
        auto s = States();
        return static_cast<int>(std::count(s.begin(), s.end(), state));
    }
    // Accepts null and answers false for it, so a false result can mean a missing component as
    // well as a hidden one. A component under an inactive parent also counts as not shown, even if
    // its own object is switched on.
    static bool Shown(const engine::scene::Component* c) { return c && c->GetSceneObject().IsActiveInHierarchy(); }

    // The game reads a copy of its content with a second language "zz" that puts `prefix` before every text.
    void UseContentWithSecondLanguage(const testing::ScratchFolder& content, const std::string& prefix) {
        std::filesystem::copy(app->contentRoot, content.Path(), std::filesystem::copy_options::recursive);
        const auto loc = content.Path() / "localization";
        nlohmann::json english = nlohmann::json::parse(std::ifstream(loc / "en" / "Strings.json"));
        nlohmann::json other = nlohmann::json::object();
        // Entries that are not strings are left out of the second language. With the prefix "zz "
        // the text "Birds" is written as "zz Birds" under the same key.
        for (auto& [key, text] : english.items())
            if (text.is_string()) other[key] = prefix + text.get<std::string>();
        std::filesystem::create_directories(loc / "zz");
        std::ofstream(loc / "zz" / "Strings.json") << other.dump();
        nlohmann::json locales = nlohmann::json::parse(std::ifstream(loc / "locales.json"));
        // Since "locales" is an array, the two pairs are appended as one object with a code and a
        // name.
        locales["locales"].push_back({{"code", "zz"}, {"name", "Other"}});
        // The stream that read this file was a temporary and closed at the end of its statement,
        // so the file can be opened again here and written over.
        std::ofstream(loc / "locales.json") << locales.dump();
        // Done last because the copy above still reads from the old root. The game has to start
        // after this to load the copied texts.
        app->contentRoot = content.Path();
    }
    void SelectSecondLanguage() {
        auto* settings = engine::localization::LocalizationSettings::Instance();
        auto zz = settings->GetLocale("zz");
        // A failed assert leaves this helper but not the calling test, which then goes on and
        // fails at its own checks.
        ASSERT_TRUE(zz);
        settings->SetSelectedLocale(*zz);
        // Gives the chips frames to render in the new language before the caller reads names and
        // widths.
        Driver().RunFrames(2);
    }

    std::shared_ptr<RecordingAudio> audio = std::make_shared<RecordingAudio>();
    std::shared_ptr<FixedPhases> phases;
    std::shared_ptr<app::config::IndicatorConfigProvider> indicatorConfig;
};

// A first phase of 2 should open two chips whatever the level holds: with six categories on the
// field that is two Normal and four Hidden. One correct pair must then turn its chip to
// InProgress, whether that chip was open or hidden before.
TEST_F(MatchIndicationFlowTest, TheFirstPhaseOpensItsChipsAndAChainColoursAndNamesItsCategory) {
    phases = std::make_shared<FixedPhases>(std::vector<int>{2});
    ReturningPlayer(3);
    Start();
    EnterLevel();
    auto* panel = Named<game::indication::GroupPanel>("GroupPanel");
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->MainIndicator(), Chips());
    // One chip per category on the field, in the rows; the first phase opens two, the rest stand hidden.
    const auto categories = service->GettingEnabledCategories();
    ASSERT_EQ(Chips()->ActiveIndicators().size(), categories.size());
    EXPECT_EQ(CountState(CategoryIndicatorState::Normal), 2);
    EXPECT_EQ(CountState(CategoryIndicatorState::Hidden), static_cast<int>(categories.size()) - 2);
    // Hidden is a state of the chip and not an inactive object: hidden chips too must be active,
    // carry a text and take up width in their row.
    for (auto* chip : Chips()->ActiveIndicators()) {
        EXPECT_TRUE(Shown(chip)) << chip->Category;
        EXPECT_FALSE(chip->ShownName().empty()) << chip->Category;
        EXPECT_GT(chip->GetIndicatorWidth(), 0.0f);
    }
    // The opened chips and their order are saved with the level.
    ASSERT_TRUE(user->LevelProgress() && user->LevelProgress()->CategoriesOrder());
    EXPECT_EQ(user->LevelProgress()->CategoriesOrder()->size(), categories.size());

    auto chain = CorrectChain(2);
    ASSERT_EQ(chain.size(), 2u);
    // Read before the drag, because merging changes the tiles the chain points to.
    const std::string category = chain.front()->Category;
    Drag(chain);
    auto* chip = Chips()->Chip(category);
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->CurrentIndicatorState, CategoryIndicatorState::InProgress);
    auto* group = GroupTile(category);
    ASSERT_NE(group, nullptr);
    // Compared with the group tile's own colour and not with a fixed value, so the check holds
    // whichever colour the category was given.
    EXPECT_EQ(chip->inProgressText->color, group->CategoryColor);
    // The name of the level's text table, first letter raised.
    auto* settings = engine::localization::LocalizationSettings::Instance();
    // The key is the category without its trailing digits, in lower case: a category stored as
    // "Birds2" would be looked up as "birds". The lambda takes an unsigned char because tolower is
    // undefined for negative values.
    std::string key = app::utils::StringExtensions::WithoutNumbersAtTheEnd(category);
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
    EXPECT_EQ(chip->ShownName(),
              app::utils::StringExtensions::FirstCharToUpper(settings->GetLocalizedString("Strings", key)));
    // The chip's blink and the group badge each play the merge clip.
    EXPECT_EQ(audio->Count("Answer/Word Group Merge"), 2);
}

TEST_F(MatchIndicationFlowTest, AWrongChainOnlySoundsAndAGroupChainMarksItsChipUntilReleased) {
    ReturningPlayer(3);
    Start();
    EnterLevel();
    // No phases for the level: every chip stands hidden until its category is merged.
    EXPECT_EQ(CountState(CategoryIndicatorState::Hidden), static_cast<int>(Chips()->ActiveIndicators().size()));
    auto chain = CorrectChain(2);
    ASSERT_FALSE(chain.empty());
    const std::string category = chain.front()->Category;
    Drag(chain);
    // Taken after the correct chain, so the list holds one chip in progress besides the hidden
    // ones. A wrong chain that reset or opened a chip would show up in the comparison.
    const auto before = States();

    auto wrong = testing::WrongPair(Manager());
    ASSERT_EQ(wrong.size(), 2u);
    Drag(wrong);
    EXPECT_EQ(audio->Count("Answer/Incorrect"), 1);
    EXPECT_EQ(States(), before);

    // Holding the group tile marks its chip; letting go gives it back its colour.
    auto* group = GroupTile(category);
    ASSERT_NE(group, nullptr);
    // Drag would press and release in one go. The pointer is worked by hand here because the
    // Selected state has to be read while the tile is still held.
    engine::input::ScriptedPointer pointer(engine::input::PointerInput::For(Scene()));
    // Press and release use the same point, worked out once, so the pointer never reaches a second
    // tile and no chain is made.
    const auto at = engine::ui::GetScreenCenter(group->GetSceneObject());
    pointer.Press(at);
    Driver().RunFrames(2);
    EXPECT_EQ(Chips()->Chip(category)->CurrentIndicatorState, CategoryIndicatorState::Selected);
    pointer.Release(at);
    Driver().RunFrames(2);
    // The field has to come to rest before the state is read again.
    Settle();
    EXPECT_EQ(Chips()->Chip(category)->CurrentIndicatorState, CategoryIndicatorState::InProgress);
}

TEST_F(MatchIndicationFlowTest, ACompletedCategoryLeavesTheRowsWhenTheTilesClipEnds) {
    ReturningPlayer(3);
    Start();
    EnterLevel();
    auto animationEnded = Record<G::AnimationEnded>();
    std::string completed;
    // Starts as a state the test does not expect, so a signal that never comes or a chip that is
    // not found fails the later check.
    CategoryIndicatorState atCompletion = CategoryIndicatorState::Normal;
    // The state is read inside the handler, at the moment of the signal, since the chip leaves the
    // rows soon after. Later completions are ignored once a category is noted, so name and state
    // belong to the same one.
    subscriptions.push_back(bus->Subscribe<G::WordsGroupCompleted>([&](const G::WordsGroupCompleted& s) {
        auto* tile = game::AsPresenter(s.WordPresenter);
        if (!tile || !completed.empty()) return;
        completed = tile->Category;
        if (auto* chip = Chips()->Chip(completed)) atCompletion = chip->CurrentIndicatorState;
    }));
    // Plays pairs until one category is whole. The limit of 40 turns and the break on an empty
    // chain keep a stuck field from looping for ever, and the assert after the loop reports it.
    for (int turn = 0; turn < 40 && completed.empty(); ++turn) {
        auto chain = CorrectChain(2);
        if (chain.empty()) break;
        Drag(chain);
        Driver().RunFor(600);
    }
    ASSERT_FALSE(completed.empty());
    EXPECT_EQ(atCompletion, CategoryIndicatorState::Completed);
    Driver().RunFor(1000);
    EXPECT_FALSE(animationEnded->empty());
    auto* chip = Chips()->Chip(completed);
    // Chip still finds the completed chip by its category although it is gone from the active
    // list, so the object is kept and merely switched off.
    ASSERT_NE(chip, nullptr);
    const auto& active = Chips()->ActiveIndicators();
    EXPECT_EQ(std::find(active.begin(), active.end(), chip), active.end());
    EXPECT_FALSE(Shown(chip));
    EXPECT_GE(audio->Count("Answer/Correct"), 1);
}

TEST_F(MatchIndicationFlowTest, AResumedLevelShowsItsChipsInTheSavedOrderAndStates) {
    phases = std::make_shared<FixedPhases>(std::vector<int>{1});
    ReturningPlayer(3);
    Start();
    EnterLevel();
    auto chain = CorrectChain(2);
    ASSERT_FALSE(chain.empty());
    const std::string category = chain.front()->Category;
    Drag(chain);
    // Categories and states are copied as values because the chips of the first run do not outlast
    // the restart, so their pointers could not be compared afterwards.
    std::vector<std::string> order;
    for (auto* chip : Chips()->ActiveIndicators()) order.push_back(chip->Category);
    const auto states = States();
    Driver().RunFor(500);

    Restart();
    EnterLevel();
    std::vector<std::string> resumed;
    for (auto* chip : Chips()->ActiveIndicators()) resumed.push_back(chip->Category);
    EXPECT_EQ(resumed, order);
    EXPECT_EQ(States(), states);
    // Equal lists alone would also match if the merge had left no mark in either run. This pins
    // the resumed chip to the state the chain gave it.
    EXPECT_EQ(Chips()->Chip(category)->CurrentIndicatorState, CategoryIndicatorState::InProgress);
    EXPECT_TRUE(Shown(Chips()->Chip(category)));
}

TEST_F(MatchIndicationFlowTest, ALanguageChangeRendersTheChipsAgain) {
    // A content copy with a second language that names every category differently.
    testing::ScratchFolder content;
    // Comes before Start, since it changes the folder the game loads its content from.
    UseContentWithSecondLanguage(content, "zz ");

    phases = std::make_shared<FixedPhases>(std::vector<int>{2});
    ReturningPlayer(3);
    Start();
    EnterLevel();
    std::vector<CategoryIndicator*> opened;
    for (auto* chip : Chips()->ActiveIndicators())
        if (chip->CurrentIndicatorState == CategoryIndicatorState::Normal) opened.push_back(chip);
    ASSERT_FALSE(opened.empty());
    // Name and width are copied before the language changes, because the same chip object is read
    // again afterwards.
    const std::string before = opened.front()->ShownName();
    const float width = opened.front()->GetIndicatorWidth();

    SelectSecondLanguage();
    // "Birds" is "zz Birds" in the second table and "Zz Birds" on the chip, as just the first
    // letter of the whole text is raised.
    EXPECT_EQ(opened.front()->ShownName(), "Zz " + app::utils::StringExtensions::FirstCharToUpper(before));
    EXPECT_GT(opened.front()->GetIndicatorWidth(), width);
    EXPECT_EQ(opened.front()->CurrentIndicatorState, CategoryIndicatorState::Normal);
}

TEST_F(MatchIndicationFlowTest, ChipsWiderThanTheirRowEachStandInARowOfTheirOwn) {
    // Every category name longer than the panel is wide.
    testing::ScratchFolder content;
    // The prefix adds 91 characters to each text, 90 wide letters and a space.
    UseContentWithSecondLanguage(content, std::string(90, 'W') + " ");
    phases = std::make_shared<FixedPhases>(std::vector<int>{2});
    ReturningPlayer(3);
    Start();
    EnterLevel();
    const auto& chips = Chips()->ActiveIndicators();
    // With fewer than two chips the check for a shared row would pass without proving anything.
    ASSERT_GE(chips.size(), 2u);
    SelectSecondLanguage();
    // The new texts change the chip widths, so the layout is rebuilt before the widths and the row
    // parents are read.
    engine::ui::LayoutRebuilder::ForceRebuild(Scene());
    const float rowWidth = Chips()->indicatorsScroll->container->GetTransform().GetRect().width;
    std::vector<const engine::scene::SceneObject*> rows;
    for (auto* chip : chips) {
        // The condition the test rests on: chips that fit could rightly share a row.
        EXPECT_GT(chip->GetIndicatorWidth(), rowWidth) << chip->Category;
        EXPECT_TRUE(Shown(chip)) << chip->Category;
        rows.push_back(chip->GetSceneObject().GetParent());
    }
    // unique drops neighbours only, so equal rows must first be brought together: A, B, A sorts to
    // A, A, B, and unique then returns a position before the end.
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(std::unique(rows.begin(), rows.end()), rows.end()) << "two wide chips share a row";
}

TEST_F(MatchIndicationFlowTest, AfterAWinTheNextLevelShowsItsOwnChips) {
    ReturningPlayer(3);
    Start();
    EnterLevel();
    auto completed = Record<G::LevelCompleted>();
    // Plays correct chains of up to four tiles. When the shown rows offer none, a plus is spent to
    // go on, and the loop gives up once there is neither a chain nor a plus left.
    for (int turn = 0; turn < 120 && completed->empty(); ++turn) {
        auto next = CorrectChain(4);
        if (!next.empty())
            Drag(next);
        else if (Manager().WordsPlus() > 0)
            testing::PlusClick(*bus, Manager(), *user, [this] { Settle(); });
        else
            break;
    }
    ASSERT_FALSE(completed->empty());
    // At the end the rows give way to the completed look.
    EXPECT_FALSE(Shown(Chips()->indicatorsScroll));
    EXPECT_TRUE(Chips()->completedAnimation->IsActiveInHierarchy());
    ASSERT_TRUE(Driver().RunUntil([&] { return machine->IsCurrent<app::states::LevelCompleteState>(); }, 400));
    Driver().RunFor(1000);

    EnterLevel();
    // Fetched again after entering, as the controller has to be the one on the new level's screen.
    auto* chips = Chips();
    ASSERT_NE(chips, nullptr);
    EXPECT_TRUE(Shown(chips->indicatorsScroll));
    EXPECT_FALSE(chips->completedAnimation->IsActiveInHierarchy());
    ASSERT_EQ(chips->ActiveIndicators().size(), service->GettingEnabledCategories().size());
    for (auto* chip : chips->ActiveIndicators()) EXPECT_TRUE(Shown(chip)) << chip->Category;

    // Set up again on the same panel: the earlier chips go, the new ones stand in the rows.
    const auto earlier = chips->ActiveIndicators();
    chips->Initialize(app->Container().Resolve<levels::ILevelLoader>()->LevelInfo());
    Driver().RunFrames(1);
    EXPECT_EQ(chips->ActiveIndicators().size(), earlier.size());
    for (auto* chip : chips->ActiveIndicators())
        EXPECT_EQ(std::find(earlier.begin(), earlier.end(), chip), earlier.end());
}

TEST_F(MatchIndicationFlowTest, WithoutChipsTheGeneralIndicatorsNameMergesCompletionsAndWrongChains) {
    ReturningPlayer(3);
    Start();
    // Set between Start and EnterLevel: the provider is resolved by then, and the panel has not
    // yet chosen its main indicator for the level.
    indicatorConfig->GetConfigInstance().category_indicator = false;
    EnterLevel();
    auto* general = Named<GeneralIndicatorController>("General");
    ASSERT_NE(general, nullptr);
    EXPECT_EQ(Named<game::indication::GroupPanel>("GroupPanel")->MainIndicator(), general);
    EXPECT_TRUE(Shown(general));
    EXPECT_FALSE(Shown(Chips()));

    auto chain = CorrectChain(2);
    ASSERT_FALSE(chain.empty());
    const std::string category = chain.front()->Category;
    Drag(chain);
    // The controller holds its indicators by a more general type, so the cast is needed to reach
    // the name label.
    auto* selected = dynamic_cast<game::presentation::indication::SelectedIndicator*>(general->selectedIndicator);
    ASSERT_NE(selected, nullptr);
    EXPECT_TRUE(Shown(selected));
    EXPECT_FALSE(Shown(general->correctIndicator));
    EXPECT_FALSE(selected->groupName->GetText().empty());

    auto wrong = testing::WrongPair(Manager());
    ASSERT_EQ(wrong.size(), 2u);
    Drag(wrong);
    // The indicators replace each other: the wrong chain must hide the selected one that the merge
    // before it brought up.
    EXPECT_TRUE(Shown(general->incorrectIndicator));
    EXPECT_FALSE(Shown(selected));
    EXPECT_EQ(audio->Count("Answer/Incorrect"), 1);

    // Completing a category names it with the correct indicator, whose clip is asked for twice at once.
    auto completedCount = Record<G::WordsGroupCompleted>();
    for (int turn = 0; turn < 40 && completedCount->empty(); ++turn) {
        auto next = CorrectChain(4);
        if (next.empty()) break;
        Drag(next);
        Driver().RunFor(600);
    }
    ASSERT_FALSE(completedCount->empty());
    EXPECT_TRUE(Shown(general->correctIndicator));
    EXPECT_FALSE(Shown(general->incorrectIndicator));
    // An exact number works because the loop stops at the first completion. A second completed
    // category would raise the count.
    EXPECT_EQ(audio->Count("Answer/Correct"), 2);
}

// The first bonus level of the shipped list: its quote and the quote's words as the quotes database writes them.
constexpr const char* kQuote = "Fortune favours the bold";

// Adds the way into a bonus level and the search for quote tiles. The quote's full text serves as
// the category of its tiles, so GroupTile and the level solver find them by kQuote like any other
// category.
class BonusLevelIndicationTest : public MatchIndicationFlowTest {
protected:
    // A returning player who has seen the bonus-level greeting.
    void ReturningBonusPlayer() {
        // The save is written straight into the store as JSON, so it must be there before Start
        // for the game to begin with this player.
        app->store->SetString(
            "user", "{\"tutorial_finished\": true, \"current_level_index\": 3, \"game_tutorials_data\": [3]}");
    }
    void EnterBonusLevel() {
        machine->Enter<app::states::BonusLevelState>();
        auto loader = app->Container().Resolve<levels::ILevelLoader>();
        ASSERT_TRUE(Driver().RunUntil(
            [&] {
                // The order matters: the level info is null until a level is loaded, so it is
                // tested before its type is read. Rows, finished setup and the gameplay screen are
                // needed as well, or a drag could come before the field takes input.
                return loader->LevelInfo() && loader->LevelInfo()->GetLevelType() == levels::LevelType::BonusLevel &&
                       !Manager().CreatedRowsWithWordPresenter().empty() && !Manager().IsSetupRunning() &&
                       screens->IsScreenShown<keys::GameplayUi>();
            },
            900));
        Settle();
    }
    // A chain of the quote's tiles among the shown rows.
    std::vector<game::Presenter*> QuoteChain(int maxLength) {
        // The search is limited to enabled rows, so it does not pick tiles the player cannot reach
        // yet. The result is empty when the quote has no chain there.
        return debug::LevelSolver(*service)
            .FindChain(service->GettingEnableRows(Manager().CreatedRowsWithWordPresenter()), {kQuote}, maxLength)
            .tiles;
    }
    // Unlike GroupTile this takes disabled tiles too, so the number is that of all quote tiles on
    // the field.
    std::vector<game::QuoteWordPresenter*> QuoteTiles() {
        std::vector<game::QuoteWordPresenter*> out;
        for (auto* tile : Manager().WordPresenters())
            if (auto* q = dynamic_cast<game::QuoteWordPresenter*>(tile)) out.push_back(q);
        return out;
    }
    QuoteIndicatorController* Quote() { return Named<QuoteIndicatorController>("Quote"); }
    // Quote() is followed without a check, so the quote controller must exist. A failed cast gives
    // null, which Shown reports as not shown.
    QuoteIndicator* QuoteShown() { return dynamic_cast<QuoteIndicator*>(Quote()->quoteIndicator); }
    QuoteIndicator* QuoteCorrect() { return dynamic_cast<QuoteIndicator*>(Quote()->quoteIndicatorCorrect); }
    // The text the quote indicator shows after the given tiles were chained, worked out from the quotes
    // database: a word is found when a plain tile of the chain carries it, and the quote's fixed words come
    // with the quote bubble.
    std::string Expected(const std::vector<std::string>& chainWords, bool withBubble) {
        auto quotes = app->Container().Resolve<configs::SOQuotesDatabase>();
        std::string text;
        // Each word is taken by value because the braces are cut from it below.
        for (std::string word : quotes->GetQuoteDataById(1).words) {
            // Fixed words are written in braces: "{the}" has five characters, so substr(1, 3)
            // leaves "the".
            const bool fixed = !word.empty() && word.front() == '{';
            if (fixed) word = word.substr(1, word.size() - 2);
            const bool found =
                (fixed && withBubble) || std::find(chainWords.begin(), chainWords.end(), word) != chainWords.end();
            // A space follows each word, the last one included. If "Fortune" and "bold" were found
            // and the other two were not, the text would be "Fortune [...] [...] bold " with the
            // space at the end.
            text += (found ? word : std::string("[...]")) + " ";
        }
        return text;
    }
};

TEST_F(BonusLevelIndicationTest, ChainingQuoteTilesShowsTheQuoteWithTheWordsFoundUntilItIsWhole) {
    ReturningBonusPlayer();
    Start();
    EnterBonusLevel();
    // Every quote tile knows its quote from the database, and the bonus-level manager knows it is active.
    const auto tiles = QuoteTiles();
    ASSERT_EQ(tiles.size(), 4u);
    for (auto* tile : tiles) {
        EXPECT_EQ(tile->GetQuoteLayout().QuoteName(), kQuote) << tile->Word;
        EXPECT_EQ(tile->GetQuoteLayout().Words().size(), 4u) << tile->Word;
    }
    auto bonus = app->Container().Resolve<features::daily_bonus::BonusLevelManager>();
    EXPECT_EQ(bonus->ActiveQuoteIDs(), std::vector<int>{1});
    auto* general = Named<GeneralIndicatorController>("General");
    ASSERT_NE(Quote(), nullptr);
    EXPECT_TRUE(Shown(Quote()));

    auto chain = QuoteChain(2);
    ASSERT_EQ(chain.size(), 2u);
    std::vector<std::string> words;
    bool withBubble = false;
    // The tiles are sorted before the drag, while each still has its own word. The bubble tile
    // adds no word of its own to the list; it brings in the fixed words instead.
    for (auto* tile : chain) {
        auto* q = dynamic_cast<game::QuoteWordPresenter*>(tile);
        ASSERT_NE(q, nullptr);
        if (q->QuoteBubble)
            withBubble = true;
        else
            words.push_back(q->Word);
    }
    Drag(chain);
    ASSERT_TRUE(Shown(QuoteShown()));
    EXPECT_FALSE(Shown(QuoteCorrect()));
    EXPECT_FALSE(Shown(general->selectedIndicator));
    EXPECT_EQ(QuoteShown()->quoteTextField->GetText(), Expected(words, withBubble));
    // The field is filled with the quote's name, yet the loop below finds no active label with
    // that text. Both hold only if this field is kept inactive.
    EXPECT_EQ(QuoteShown()->quoteCategoryTextField->GetText(), kQuote);
    // The category of a quote tile is the quote itself: no label on show gives the answer away.
    for (auto* label : QuoteShown()->GetSceneObject().GetComponentsInChildren<engine::ui::Text>(false))
        EXPECT_EQ(label->GetText().find(kQuote), std::string::npos) << label->GetSceneObject().GetName();
    // The group the chain made wears the quote badge.
    auto* group = dynamic_cast<game::QuoteWordPresenter*>(GroupTile(kQuote));
    ASSERT_NE(group, nullptr);
    ASSERT_NE(group->quoteGroupView, nullptr);
    EXPECT_TRUE(Shown(group->quoteGroupView));

    // Chaining the rest completes the quote: the quote-correct indicator shows it whole, without marks.
    auto completed = Record<G::WordsGroupCompleted>();
    // Longer chains finish the quote from the group already made. Recording starts just before, so
    // the loop ends on the completion of this quote.
    for (int turn = 0; turn < 10 && completed->empty(); ++turn) {
        auto next = QuoteChain(4);
        if (next.empty()) break;
        Drag(next);
        Driver().RunFor(600);
    }
    ASSERT_FALSE(completed->empty());
    EXPECT_TRUE(Shown(QuoteCorrect()));
    EXPECT_FALSE(Shown(QuoteShown()));
    EXPECT_EQ(QuoteCorrect()->quoteTextField->GetText(), std::string(kQuote) + " ");
    EXPECT_GE(audio->Count("Answer/Correct"), 1);

    // A default level played next has no active quotes.
    auto loader = app->Container().Resolve<levels::ILevelLoader>();
    loader->UnloadLevel();
    machine->Enter<GameplayState>();
    // The wait asks for the Default type, so level info left from the bonus level cannot end it
    // early.
    ASSERT_TRUE(Driver().RunUntil(
        [&] { return loader->LevelInfo() && loader->LevelInfo()->GetLevelType() == levels::LevelType::Default; }, 900));
    Settle();
    // This is the same manager object that listed quote 1 before, so an empty list shows that it
    // was cleared for the new level.
    EXPECT_TRUE(bonus->ActiveQuoteIDs().empty());
}

TEST_F(BonusLevelIndicationTest, APlainChainSpeaksThroughTheGeneralIndicatorsAndAWrongChainIsShownOverTheQuote) {
    ReturningBonusPlayer();
    Start();
    EnterBonusLevel();
    auto* general = Named<GeneralIndicatorController>("General");
    ASSERT_NE(general, nullptr);
    // Here the general controller is the main indicator although the test does not switch the
    // chips off, unlike in the default levels above.
    EXPECT_EQ(Named<game::indication::GroupPanel>("GroupPanel")->MainIndicator(), general);

    auto quoteChain = QuoteChain(2);
    ASSERT_EQ(quoteChain.size(), 2u);
    Drag(quoteChain);
    ASSERT_TRUE(Shown(QuoteShown()));

    // A wrong chain: the incorrect indicator, drawn over the quote indicator the last quote chain left.
    auto wrong = testing::WrongPair(Manager());
    ASSERT_EQ(wrong.size(), 2u);
    Drag(wrong);
    EXPECT_TRUE(Shown(general->incorrectIndicator));
    EXPECT_EQ(audio->Count("Answer/Incorrect"), 1);
    // A wrong chain leaves the quote on show, so both indicators are visible at once and their
    // drawing order counts.
    EXPECT_TRUE(Shown(QuoteShown()));
    // Of two siblings, the one with the higher index is drawn later and so on top.
    EXPECT_GT(general->GetSceneObject().GetSiblingIndex(), Quote()->GetSceneObject().GetSiblingIndex());

    // A chain of a plain category: the quote indicators go, the selected one names the category as stored.
    std::vector<game::Presenter*> plain;
    for (const auto& category : service->GettingEnabledCategories()) {
        // The quote is among the enabled categories too and is skipped, since its chain would
        // bring the quote indicator back.
        if (category == kQuote) continue;
        plain = debug::LevelSolver(*service)
                    .FindChain(service->GettingEnableRows(Manager().CreatedRowsWithWordPresenter()), {category}, 2)
                    .tiles;
        if (!plain.empty()) break;
    }
    // Also catches the case where no plain category had a chain, as the list is then empty.
    ASSERT_EQ(plain.size(), 2u);
    const std::string category = plain.front()->Category;
    Drag(plain);
    EXPECT_FALSE(Shown(QuoteShown()));
    EXPECT_FALSE(Shown(QuoteCorrect()));
    auto* selected = dynamic_cast<game::presentation::indication::SelectedIndicator*>(general->selectedIndicator);
    ASSERT_NE(selected, nullptr);
    EXPECT_TRUE(Shown(selected));
    // The name is built from the stored category, without the text table the chips use: "Birds2"
    // would read "Birds".
    EXPECT_EQ(selected->groupName->GetText(), app::utils::StringExtensions::FirstCharToUpper(
                                                  app::utils::StringExtensions::WithoutNumbersAtTheEnd(category)));
}

}  // namespace
}  // namespace tessaline::composition
