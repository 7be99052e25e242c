/*
 * Checks which indication controller the group panel picks and which one each word signal reaches.
 * On enabling, the panel looks at the level type, the chip setting and the tutorial flag, chooses
 * a main controller and initializes it along with the daily and the quote one. Signals then go to
 * the daily controller on a daily level, and otherwise to the main or the quote one depending on
 * the tile. Recording controllers write down the calls, so both the target and the order can be
 * compared.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/config/config_providers.hpp"
#include "engine/scene/scene.hpp"
#include "game/core/indication/group_panel.hpp"
#include "game/core/levels/least_level_loader.hpp"
#include "game/core/score/rules_fixture.hpp"
#include "game/core/words/presenter.hpp"

namespace tessaline::game::indication {
namespace {

namespace sig = app::signals;
using G = sig::GameplaySignal;
using levels::LevelType;

// Hands the panel whatever level the test sets; a null level counts as no level loaded.
class ScriptedLoader : public levels::LeastLevelLoader {
public:
    levels::LevelInfoPtr LevelInfo() const override { return level; }
    bool HasLevelLoaded() const override { return level != nullptr; }
    levels::LevelInfoPtr level;
};

// Writes down what the panel asks of it.
class RecordingController : public BaseIndicationController {
public:
    void Initialize(const levels::LevelInfoPtr&) override { calls.push_back("init"); }
    void GroupSelectedState(Presenter*, const std::vector<Presenter*>&) override { calls.push_back("group"); }
    // Both a connected word and a completed group arrive here, and only the flag tells them apart,
    // so it is written down as two different names.
    void SelectedState(Presenter*, const ClipId&, bool completed) override {
        calls.push_back(completed ? "completed" : "connected");
    }
    void IncorrectState() override { calls.push_back("incorrect"); }
    void Reset() override { calls.push_back("reset"); }
    std::vector<std::string> calls;
};

class GroupPanelTest : public rules_testing::RulesFixture {
protected:
    GroupPanelTest() {
        auto& root = scene.CreateObject("GroupPanel");
        // Kept inactive until the controllers are assigned and Inject has run, because the panel
        // makes its choice when it is enabled.
        root.SetActive(false);
        auto controller = [&](const char* name) {
            auto& o = scene.CreateObject(name);
            o.SetParent(&root);
            return &o.AddComponent<RecordingController>();
        };
        general = controller("General");
        daily = controller("Daily");
        quote = controller("Quote");
        categories = controller("Categories");
        tutorialCategories = controller("TutorialCategories");
        tutorialMatch = controller("TutorialMatch");
        panel = &root.AddComponent<GroupPanel>();
        panel->generalIndicatorController = general;
        panel->dailyIndicatorController = daily;
        panel->quoteIndicatorController = quote;
        panel->categoriesIndicatorController = categories;
        panel->tutorialCategoriesIndicatorController = tutorialCategories;
        panel->tutorialMatchIndicationController = tutorialMatch;
        panel->Inject(bus, levelLoader, user, std::make_shared<app::config::IndicatorConfigProvider>(settings));
        auto& tileObject = scene.CreateObject("Tile");
        tile = &tileObject.AddComponent<WordPresenter>();
    }
    // Setting, tutorial flag and level have to be set before the panel is switched on, since it
    // reads them at that point. It must be off beforehand, or SetActive(true) changes nothing. The
    // final Clear() drops the init calls, leaving only what later signals cause.
    void Enable(LevelType kind, bool chips, bool tutorialOver = true) {
        Live().indicator.category_indicator = chips;
        user->SetIsTutorialFinished(tutorialOver);
        levelLoader->level = app::save::testing::MakeLevel("level", kind);
        panel->GetSceneObject().SetActive(true);
        Clear();
    }
    void Clear() {
        for (auto* c : {general, daily, quote, categories, tutorialCategories, tutorialMatch}) c->calls.clear();
    }
    sig::PresenterPtr Tile() { return sig::PresenterPtr(tile); }

public:
    // Public because the case table forms pointers such as &GroupPanelTest::categories; for a
    // protected member the language would accept that only through the derived test class.
    engine::scene::Scene scene;
    std::shared_ptr<ScriptedLoader> levelLoader = std::make_shared<ScriptedLoader>();
    RecordingController *general, *daily, *quote, *categories, *tutorialCategories, *tutorialMatch;
    GroupPanel* panel = nullptr;
    Presenter* tile = nullptr;
};

TEST_F(GroupPanelTest, TheLevelAndTheTutorialChooseTheMainController) {
    struct Case {
        const char* name;
        LevelType kind;
        bool chips, tutorialOver;
        // A pointer to member, so a case can name its controller in the table and the loop can
        // look it up in this fixture with this->*c.main.
        RecordingController* GroupPanelTest::*main;
    };
    // Chips need both the setting and a default level; the tutorial flag then picks between the
    // two chip controllers. Without chips the tutorial uses its match controller, and what remains
    // goes to the general one.
    const Case cases[] = {
        {"chips on a default level", LevelType::Default, true, true, &GroupPanelTest::categories},
        {"chips in the tutorial", LevelType::Default, true, false, &GroupPanelTest::tutorialCategories},
        {"chips switched off", LevelType::Default, false, true, &GroupPanelTest::general},
        {"a bonus level has no chips", LevelType::BonusLevel, true, true, &GroupPanelTest::general},
        {"the tutorial without chips", LevelType::Default, false, false, &GroupPanelTest::tutorialMatch},
    };
    for (const auto& c : cases) {
        Live().indicator.category_indicator = c.chips;
        user->SetIsTutorialFinished(c.tutorialOver);
        levelLoader->level = app::save::testing::MakeLevel("level", c.kind);
        Clear();
        panel->GetSceneObject().SetActive(true);
        EXPECT_EQ(panel->MainIndicator(), this->*c.main) << c.name;
        // Initialization has to come first in the list, before any reset. The daily and quote
        // controllers are initialized too, whichever one is the main controller.
        EXPECT_EQ((this->*c.main)->calls.front(), "init") << c.name;
        EXPECT_EQ(daily->calls.front(), "init") << c.name;
        EXPECT_EQ(quote->calls.front(), "init") << c.name;
        if (c.main == &GroupPanelTest::tutorialMatch) {
            EXPECT_FALSE(panel->GetSceneObject().IsActiveSelf()) << c.name;  // the panel hides itself
        } else {
            // Switched off by hand so that the next case enables the panel anew and it chooses
            // again.
            panel->GetSceneObject().SetActive(false);
        }
        // The chip object itself is shown outside the tutorial and hidden in it, where the
        // tutorial's own chips take over.
        if (c.chips && c.kind == LevelType::Default)
            EXPECT_EQ(categories->GetSceneObject().IsActiveSelf(), c.tutorialOver) << c.name;
    }
}

TEST_F(GroupPanelTest, SignalsGoToTheDailyTheQuoteOrTheMainController) {
    Enable(LevelType::Default, true);
    bus->Fire(G::CorrectWordSelected{Tile()});
    bus->Fire(G::GroupStateWordSelected{Tile(), {}});
    bus->Fire<G::IncorrectWordSelected>();
    bus->Fire(G::WordsGroupCompleted{Tile()});
    EXPECT_EQ(categories->calls, (std::vector<std::string>{"connected", "group", "incorrect", "completed"}));
    // The quote controller is reset for each signal that carries a tile; the incorrect signal
    // carries none and goes to the main controller alone, hence three resets for four signals.
    EXPECT_EQ(quote->calls, (std::vector<std::string>{"reset", "reset", "reset"}));
    panel->GetSceneObject().SetActive(false);
    EXPECT_EQ(categories->calls.back(), "reset");  // disabling resets the controllers

    // A quote tile of a bonus level speaks through the quote controller and resets the main one.
    Enable(LevelType::BonusLevel, true);
    // The bubble type is enough to send the connected and group signals to the quote controller.
    // QuoteState is set further down, before the completion is fired.
    tile->PresenterType = WordPresenterType::BonusBubble;
    bus->Fire(G::CorrectWordSelected{Tile()});
    bus->Fire(G::GroupStateWordSelected{Tile(), {}});
    bus->Fire<G::IncorrectWordSelected>();
    tile->QuoteState = true;
    bus->Fire(G::WordsGroupCompleted{Tile()});
    EXPECT_EQ(quote->calls, (std::vector<std::string>{"connected", "group", "completed"}));
    // The main controller is reset for each of the three tile signals. The incorrect signal has no
    // tile to point to the quote, so it still arrives here.
    EXPECT_EQ(general->calls, (std::vector<std::string>{"reset", "reset", "incorrect", "reset"}));
    panel->GetSceneObject().SetActive(false);

    // A daily level: the daily controller only.
    Enable(LevelType::DailyChallenge, true);
    // The tile is shared by all three parts, so its quote marks are taken off before the daily
    // level is tried.
    tile->PresenterType = WordPresenterType::DefaultBubble;
    tile->QuoteState = false;
    bus->Fire(G::CorrectWordSelected{Tile()});
    bus->Fire<G::IncorrectWordSelected>();
    bus->Fire(G::WordsGroupCompleted{Tile()});
    EXPECT_EQ(daily->calls, (std::vector<std::string>{"connected", "incorrect", "completed"}));
    EXPECT_TRUE(general->calls.empty());
    EXPECT_TRUE(quote->calls.empty());

    // With no level loaded a completion is ignored.
    levelLoader->level = nullptr;
    bus->Fire(G::WordsGroupCompleted{Tile()});
    EXPECT_EQ(daily->calls.size(), 3u);
}

}  // namespace
}  // namespace tessaline::game::indication
