/*
 * Drives a table of UI states through one Enter and one Exit each and compares the screen calls
 * they make with expected lists. A case gets its own driver, signal bus and recording screen flow,
 * so nothing carries over from the case before. The state receives the bus and the flow through
 * Inject before Enter, and the recorded calls are emptied ahead of both steps so that only the
 * calls of the state itself are compared.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/signals/every_signal.hpp"
#include "app/states/menu_states.hpp"
#include "app/states/recording_screen_flow.hpp"
#include "support/engine/engine_driver.hpp"

namespace tessaline::app::states {

namespace keys = app::content::screen_keys;
namespace {

// make is a function rather than a ready state, so the object is built inside the loop, after the
// engine driver of its case exists.
struct Case {
    const char* name;
    std::function<std::shared_ptr<BaseGameState>()> make;
    std::vector<std::string> onEnter;  // screen calls of the entry (with "show X" already shown screens)
    std::vector<std::string> onExit;   // screen calls of the exit
};

TEST(MenuStates, EachStatePutsUpAndTakesDownItsScreens) {
    const std::vector<Case> cases = {
        {"MainMenuState",
         [] { return std::make_shared<MainMenuState>(); },
         {"show MainMenuScreen", "first MainMenuScreen"},
         {"hide MainMenuScreen"}},
        {"LevelCompleteState",
         [] { return std::make_shared<LevelCompleteState>(); },
         {"hide all", "show WinScreen"},
         {"hide WinScreen instant"}},
        {"DailyChallengeCompleteState",
         [] { return std::make_shared<DailyChallengeCompleteState>(); },
         {"hide all", "show DailyChallengeCalendarMini"},
         {"hide DailyChallengeWinScreen instant", "hide DailyChallengeCalendarMini instant"}},
        {"DailyChallengeSkipState",
         [] { return std::make_shared<DailyChallengeSkipState>(); },
         {"hide all", "show DailyChallengeCalendarMini"},
         {"hide DailyChallengeSkipScreen instant", "hide DailyChallengeCalendarMini instant"}},
        {"BonusLevelCompleteState",
         [] { return std::make_shared<BonusLevelCompleteState>(); },
         {"hide all", "show BonusLevelWinScreen"},
         {"hide BonusLevelWinScreen instant"}},
        {"BonusLevelSkipState",
         [] { return std::make_shared<BonusLevelSkipState>(); },
         {"hide all", "show BonusLevelSkipScreen"},
         {"hide BonusLevelSkipScreen instant"}},
        // Only the tutorial screen goes; the other screens stay.
        {"TutorialCompletedState",
         [] { return std::make_shared<TutorialCompletedState>(); },
         {"hide TutorialScreen instant", "show TutorialWinScreen"},
         {"hide TutorialWinScreen instant"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::EngineDriver driver;
        auto bus = std::make_shared<engine::signals::SignalBus>();
        tessaline::testing::DeclareEverySignal(*bus);
        auto screens = std::make_shared<RecordingScreenFlow>();
        // Screens a result state hides on exit are shown by other flows; show them so their hiding is seen.
        screens->ShowScreen<keys::TutorialScreen>();
        screens->ShowScreen<keys::DailyChallengeWinScreen>();
        screens->ShowScreen<keys::DailyChallengeSkipScreen>();
        auto state = c.make();
        state->Inject(bus, screens, nullptr);
        // The tutorial case relies on the show before Inject, because its entry is expected to
        // hide exactly that screen. The clear below drops these setup shows from the record.
        if (std::string(c.name) != "TutorialCompletedState") screens->ShowScreen<keys::TutorialScreen>();
        screens->calls.clear();
        state->Enter();
        // Vector equality checks order and count as well: LevelCompleteState must hide all before
        // it shows WinScreen, and one extra call fails the case.
        EXPECT_EQ(screens->calls, c.onEnter);
        // Shown by the small calendar at the end of its flow.
        screens->ShowScreen<keys::DailyChallengeWinScreen>();
        screens->ShowScreen<keys::DailyChallengeSkipScreen>();
        screens->calls.clear();
        state->Exit(nullptr);
        // Both daily screens are up in all cases by now, yet LevelCompleteState may hide only
        // WinScreen, so a state that also hid foreign screens would fail here.
        EXPECT_EQ(screens->calls, c.onExit);
    }
}

}  // namespace
}  // namespace tessaline::app::states
