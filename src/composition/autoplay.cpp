#include "composition/autoplay.hpp"

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>

#include <fmt/format.h>

#include "app/signals/feature_signals.hpp"
#include "app/save/user.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "app/states/level_play_states.hpp"
#include "app/states/menu_states.hpp"
#include "debug/level_solver.hpp"
#include "engine/input/pointer_input.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/screen_point.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"
#include "game/core/field/field_play.hpp"
#include "game/core/field/game_play_field_manager.hpp"
#include "game/core/field/plus_button_view.hpp"
#include "game/core/field/row.hpp"
#include "game/core/words/presenter.hpp"
#include "features/events/views/event_tutorial_view.hpp"
#include "game/presentation/booster_button.hpp"
#include "features/daily_bonus/screens/daily_calendar.hpp"
#include "features/daily_bonus/screens/daily_challenge_ui_module.hpp"
#include "features/daily_bonus/screens/daily_tutorials.hpp"

namespace tessaline::composition {

namespace keys = app::content::screen_keys;
using debug::SolverChain;

namespace {
using app::states::BonusLevelCompleteState;
using app::states::BonusLevelState;
using app::states::GameplayState;
using app::states::LevelCompleteState;

auto Log() { return foundation::logging::LogManager::GetLogger("Autoplay"); }

constexpr int kFailedDragsBeforeSkip = 2;
constexpr int kSettleFrames = 4;
constexpr int kMaxTurnFrames = 60 * 5;
constexpr int kWinScreenFrames = 30;
constexpr int kScreenShowFrames = 60;
constexpr int kMaxRetries = 5;
constexpr int kMaxPlusPresses = 200;
constexpr int kBroomPresses = 3;     // per sweep: the stock may first come from a rewarded video
constexpr int kMaxFailedSweeps = 2;  // then the trash is joined by hand
constexpr const char* kTrashCategory = "trashCategory";

class Session {
public:
    Session(const AutoplayContext& ctx, const AutoplayOptions& options) : _ctx(ctx), _options(options) {
        if (_ctx.signalBus)
            _fieldReady = _ctx.signalBus->Subscribe<app::signals::GameplaySignal::OnGameFieldReady>(
                [this](const app::signals::GameplaySignal::OnGameFieldReady& s) {
                    _lastField = s.GamePlayFieldManager;
                });
    }
    ~Session() {
        if (_fieldReady && _ctx.signalBus)
            _ctx.signalBus->TryUnsubscribe<app::signals::GameplaySignal::OnGameFieldReady>(*_fieldReady);
    }

    AutoplayLevelResult PlayOne() {
        AutoplayLevelResult r;
        // A bonus level accepted from the offer is played where it was entered; it counts by its bonus number.
        const bool bonus = _ctx.stateMachine->IsCurrent<BonusLevelState>();
        r.kind = bonus ? "bonus" : "default";
        r.levelNumber = !_ctx.user ? 0 : bonus ? _ctx.user->BonusLevelData().GetLevelNumber() : _ctx.user->LevelIndex();
        const auto started = std::chrono::steady_clock::now();
        auto finish = [&](std::string result) {
            r.result = std::move(result);
            r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            return r;
        };

        // From the menu the player's way in: its play button (which reports the level's start).
        const auto menu = app::content::ScreenKey::Of<keys::MainMenuScreen>();
        if (!bonus && _ctx.stateMachine->IsCurrent<app::states::MainMenuState>() && _ctx.screens->IsScreenShown(menu)) {
            // The daily challenge's greeting comes up over the menu a moment after it shows: closed first.
            Frames(kScreenShowFrames);
            if (const auto greeting = app::content::ScreenKey::Of<keys::DailyChallengeGreetingTutorial>();
                _ctx.screens->IsScreenShown(greeting))
                CloseThroughContinue(greeting, 1);
            TapOnScreen(menu, {"playButton"});
        }
        if (!bonus && !_ctx.stateMachine->IsCurrent<GameplayState>()) _ctx.stateMachine->Enter<GameplayState>();
        if (!RunUntil([&] { return FieldReady(); }, 600)) {
            if (Quit()) return finish("quit");
            auto level = _ctx.levelLoader->LevelInfo();
            r.id = level ? level->id : std::string();
            return finish(level ? "stuck" : "no_level");
        }
        r.id = _ctx.levelLoader->LevelInfo()->id;

        return finish(PlayField(r));
    }

    // One day of the daily challenge as a player plays it: the main menu's daily entry opens the calendar (its
    // greeting and its tutorial closed through their buttons), the month is stepped to the day's, the day's cell
    // and then the start button are tapped (a rewarded start's video watched), and the level is played as any
    // other, with the clue panel following it. "locked": the menu has no daily entry; "unavailable": the
    // calendar cannot start that day (outside the window, after today, or completed).
    AutoplayLevelResult PlayDaily(const platform::time::DateTime& date) {
        namespace db = features::daily_bonus;
        AutoplayLevelResult r;
        r.kind = "daily";
        r.levelNumber = _ctx.user ? _ctx.user->DailyChallengeData().GetLevelNumber(date) : 0;
        const auto started = std::chrono::steady_clock::now();
        auto finish = [&](std::string result) {
            r.result = std::move(result);
            r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            return r;
        };
        if (!ToMainMenu()) return finish(Quit() ? "quit" : "stuck");
        // The feature's greeting comes shortly after the menu shows.
        Frames(kScreenShowFrames);
        if (const auto greeting = app::content::ScreenKey::Of<keys::DailyChallengeGreetingTutorial>();
            _ctx.screens->IsScreenShown(greeting))
            CloseThroughContinue(greeting, 1);
        // The popups over the menu (a running event's greeting) are closed as a player closes them.
        DismissPopups();
        const auto calendarKey = app::content::ScreenKey::Of<keys::DailyChallengeCalendar>();
        // The calendar's tutorial plays the day it selected: another day asked for is reached on the next
        // opening, after that day was left.
        for (int opening = 0;; ++opening) {
            // The entry takes taps once the menu is uncovered again.
            engine::scene::SceneObject* entry = nullptr;
            RunUntil(
                [&] {
                    for (auto* button : _ctx.scene->FindObjectsOfType<db::DailyChallengeButton>()) {
                        auto* target = button->GetSceneObject().GetComponent<engine::ui::Button>();
                        if (target && target->IsInteractable()) entry = &button->GetSceneObject();
                    }
                    return entry != nullptr;
                },
                kScreenShowFrames);
            if (!entry) return finish("locked");
            Click(*entry);
            if (!RunUntil([&] { return _ctx.screens->IsScreenShown(calendarKey); }, 60 * 5))
                return finish(Quit() ? "quit" : "stuck");
            Frames(kScreenShowFrames);
            const auto tutorial = app::content::ScreenKey::Of<keys::DailyChallengeMenuTutorial>();
            if (!_ctx.screens->IsScreenShown(tutorial) || PassCalendarTutorial(date)) break;
            if (opening > 0 || !ToMainMenu()) return finish(Quit() ? "quit" : "stuck");
            Frames(kScreenShowFrames);
        }
        auto* calendar = _ctx.scene->FindObjectOfType<db::DailyChallengeCalendar>();
        if (!calendar) return finish("unavailable");
        // Month by month to the day's, through the arrows.
        const auto month = [](const platform::time::DateTime& d) { return d.Year() * 12 + d.Month(); };
        for (int step = 0; step < 24 && month(calendar->GetTargetDateTime()) != month(date); ++step) {
            const bool back = month(calendar->GetTargetDateTime()) > month(date);
            auto* arrow = ButtonOnScreen(calendarKey, back ? "PrevButton" : "NextButton");
            if (!arrow) break;
            Click(*arrow);
        }
        if (month(calendar->GetTargetDateTime()) != month(date)) return finish("unavailable");
        auto& cell = calendar->Cells()[static_cast<std::size_t>(date.Day() - 1)];
        auto* cellButton = cell.Object() ? cell.Object()->GetComponent<engine::ui::Button>() : nullptr;
        if (cellButton && cellButton->IsInteractable() && cell.Object()->IsActiveInHierarchy()) Click(*cell.Object());
        if (calendar->GetTargetDateTime() != date ||
            calendar->StartButtonState() != db::DailyChallengeCalendar::CalendarButtonState::Enabled)
            return finish("unavailable");
        auto* start = ButtonOnScreen(calendarKey, "StartDailyButton");
        if (!start) start = ButtonOnScreen(calendarKey, "StartDailyRewardButton");
        if (!start) return finish("unavailable");
        Click(*start);
        RunUntil(
            [&] {
                CloseRewardedVideo();
                return _ctx.stateMachine->IsCurrent<app::states::DailyChallengeState>() && FieldReady();
            },
            60 * 20);
        if (!FieldReady() || !_ctx.stateMachine->IsCurrent<app::states::DailyChallengeState>()) {
            if (Quit()) return finish("quit");
            auto level = _ctx.levelLoader->LevelInfo();
            r.id = level ? level->id : std::string();
            return finish(level ? "stuck" : "no_level");
        }
        r.id = _ctx.levelLoader->LevelInfo()->id;
        if (_ctx.user) r.levelNumber = _ctx.user->DailyChallengeData().GetLevelNumber(date);
        return finish(PlayField(r));
    }

    // The calendar tutorial as a player goes through it: a tap for the selected day, one for the trophy, then the
    // start button it points at. True when that day is the one asked for (the start is left to the caller);
    // otherwise its level is played into, left from the clue panel's close button and its skip screen.
    bool PassCalendarTutorial(const platform::time::DateTime& date) {
        namespace db = features::daily_bonus;
        const auto tutorial = app::content::ScreenKey::Of<keys::DailyChallengeMenuTutorial>();
        for (int tap = 0; tap < 4; ++tap) {
            auto* next = ButtonOnScreen(tutorial, "TapToNextButton");
            if (!next) break;
            Click(*next);
            Frames(kScreenShowFrames);
        }
        auto* calendar = _ctx.scene->FindObjectOfType<db::DailyChallengeCalendar>();
        if (!calendar || calendar->GetTargetDateTime() == date) return true;
        const auto calendarKey = app::content::ScreenKey::Of<keys::DailyChallengeCalendar>();
        auto* start = ButtonOnScreen(calendarKey, "StartDailyButton");
        if (!start) start = ButtonOnScreen(calendarKey, "StartDailyRewardButton");
        if (!start) return true;
        Click(*start);
        const auto inLevel = app::content::ScreenKey::Of<keys::DailyChallengeInLevelTutorial>();
        RunUntil(
            [&] {
                CloseRewardedVideo();
                return _ctx.stateMachine->IsCurrent<app::states::DailyChallengeState>() && FieldReady() && !AdShown();
            },
            60 * 20);
        Frames(kScreenShowFrames * 2);
        if (_ctx.screens->IsScreenShown(inLevel)) PressUntilClosed(inLevel, "ContinueButton", 1);
        auto* panel = _ctx.scene->FindObjectOfType<db::DailyChallengeUiModule>();
        if (!panel || !panel->closeButton) return false;
        Click(panel->closeButton->GetSceneObject());
        const auto skip = app::content::ScreenKey::Of<keys::DailyChallengeSkipScreen>();
        RunUntil([&] { return _ctx.screens->IsScreenShown(skip); }, 60 * 10);
        Frames(kScreenShowFrames * 2);
        TapOnScreen(skip, {"ContinueButton"});
        return false;
    }

    // Presses the dialog's continue button until it closes (a page per press), at most maxPresses times.
    void CloseThroughContinue(app::content::ScreenKey dialog, int maxPresses) {
        for (int press = 0; press < maxPresses && _ctx.screens->IsScreenShown(dialog); ++press) {
            Frames(kScreenShowFrames);
            auto* button = ButtonOnScreen(dialog, "ContinueButton");
            if (!button) return;
            Click(*button);
        }
        RunUntil([&] { return !_ctx.screens->IsScreenShown(dialog); }, 60 * 5);
        Frames(kScreenShowFrames);
    }

    // After a won day: the replay on the small calendar, then the win screen's continue to the main menu.
    void LeaveDaily() {
        if (!_ctx.stateMachine->IsCurrent<app::states::DailyChallengeCompleteState>()) return;
        const auto win = app::content::ScreenKey::Of<keys::DailyChallengeWinScreen>();
        RunUntil([&] { return _ctx.screens->IsScreenShown(win); }, 60 * 10);
        TapOnScreen(win, {"ContinueButton"});
        RunUntil([&] { return _ctx.stateMachine->IsCurrent<app::states::MainMenuState>(); }, 60 * 10);
    }

    // The main menu shown, entered from a level when the start-up handed over there; false when it never shows.
    bool ToMainMenu() {
        const auto menu = app::content::ScreenKey::Of<keys::MainMenuScreen>();
        if (!_ctx.stateMachine->IsCurrent<app::states::MainMenuState>()) {
            _ctx.screens->HideAllScreens(false);
            _ctx.stateMachine->Enter<app::states::MainMenuState>();
        }
        return RunUntil(
            [&] {
                return _ctx.stateMachine->IsCurrent<app::states::MainMenuState>() &&
                       _ctx.screens->IsScreenShown(menu) && !_ctx.screens->IsScreenShown<keys::LoadingScreen>();
            },
            60 * 20);
    }

    // Plays the loaded level until it is won, lost or stuck; the result word of its line.
    std::string PlayField(AutoplayLevelResult& r) {
        int frames = 0;
        int idleFrames = 0;
        int plusPresses = 0;
        int retries = 0;
        int failedSweeps = 0;
        // Links that were dragged without effect; left out of the next searches until the field changes.
        std::map<std::pair<game::Presenter*, game::Presenter*>, int> failed;
        while (frames < _options.maxFramesPerLevel) {
            if (_ctx.stateMachine->IsCurrent<LevelCompleteState>() ||
                _ctx.stateMachine->IsCurrent<BonusLevelCompleteState>() ||
                _ctx.stateMachine->IsCurrent<app::states::DailyChallengeCompleteState>()) {
                // A win the store could not keep (read-only, a failed write) is not reported as one.
                if (_ctx.user) _ctx.user->WritePending();
                if (_ctx.store && !_ctx.store->Flush()) return "unsaved";
                return "win";
            }
            if (Quit()) return "quit";
            // The notice that progress cannot be saved is closed as a player closes it.
            if (const auto notice = app::content::ScreenKey::Of<keys::UnsavedProgressDialog>();
                _ctx.screens->IsScreenShown(notice)) {
                Frames(kScreenShowFrames);
                frames += kScreenShowFrames;
                TapAnyButtonOn(notice);
                RunUntil([&] { return !_ctx.screens->IsScreenShown(notice); }, 60 * 5);
                continue;
            }
            // A loss: the player's way on from its screen (shuffle, or a restart), a few times per level.
            if (_ctx.screens->IsScreenShown<keys::FailScreen>()) {
                if (++retries > kMaxRetries ||
                    !TapOnScreen(app::content::ScreenKey::Of<keys::FailScreen>(), {"restartButton"}))
                    return "fail";
                failed.clear();
                continue;
            }
            if (_ctx.screens->IsScreenShown<keys::NoMoreMovesScreen>()) {
                if (++retries > kMaxRetries ||
                    !TapOnScreen(app::content::ScreenKey::Of<keys::NoMoreMovesScreen>(),
                                 {"shuffleButton", "restartOnShuffleButton", "restartButton"}))
                    return "no_moves";
                failed.clear();
                continue;
            }

            // A one-time notice the popup order shows over a level it loaded (the trash category's three pages,
            // the bonus level's greeting) is closed through its button, as a player does.
            {
                const auto garbage = app::content::ScreenKey::Of<keys::TutorialGarbageDialog>();
                const auto bonus = app::content::ScreenKey::Of<keys::TutorialBonusLevel>();
                bool closed = false;
                if (_ctx.screens->IsScreenShown(garbage) && PressUntilClosed(garbage, "continueButton", 3))
                    closed = true;
                if (_ctx.screens->IsScreenShown(bonus) && TapOnScreen(bonus, {"closeButton"})) closed = true;
                const auto dailyLevel = app::content::ScreenKey::Of<keys::DailyChallengeInLevelTutorial>();
                if (_ctx.screens->IsScreenShown(dailyLevel) && PressUntilClosed(dailyLevel, "ContinueButton", 1))
                    closed = true;
                if (const auto greeting = app::content::ScreenKey::Of<keys::DailyChallengeGreetingTutorial>();
                    _ctx.screens->IsScreenShown(greeting)) {
                    CloseThroughContinue(greeting, 1);
                    closed = true;
                }
                if (CloseEventTutorial() || DismissPopups()) closed = true;
                // A bonus offer that came up late (after the win's ad) and was accepted here: what is played
                // now is that bonus level.
                if (r.kind == "default" && _ctx.stateMachine->IsCurrent<BonusLevelState>()) {
                    r.kind = "bonus";
                    r.levelNumber = _ctx.user ? _ctx.user->BonusLevelData().GetLevelNumber() : 0;
                    r.id.clear();
                    failed.clear();
                }
                if (r.id.empty() && FieldReady()) r.id = _ctx.levelLoader->LevelInfo()->id;
                // Counted, so that a notice that does not close ends the level instead of the run going round.
                if (closed) {
                    frames += kScreenShowFrames;
                    continue;
                }
            }

            auto* field = Field();
            SolverChain chain;
            std::size_t before = 0;
            bool sweep = false;
            if (field && _ctx.levelLoader->HasLevelLoaded() && !SetupRunning() && !TurnRunning()) {
                const auto tiles = _ctx.gamePlayService->GettingEnabledWordPresenters(ShownRows(*field));
                before = tiles.size();
                if (tiles.size() >= 2) {
                    auto pairs = _ctx.gamePlayService->FindAllMatchingWordsByCategories(
                        tiles, _ctx.gamePlayService->GettingEnabledCategories());
                    for (auto& [category, list] : pairs)
                        std::erase_if(list, [&](const std::vector<game::Presenter*>& pair) {
                            if (pair.size() != 2) return true;
                            auto it = failed.find(std::minmax(pair[0], pair[1]));
                            return it != failed.end() && it->second >= kFailedDragsBeforeSkip;
                        });
                    chain = debug::LevelSolver::LongestChain(pairs, _options.maxChainLength);
                    // The trash goes into its can with the broom once nothing else is left to join.
                    sweep = chain.tiles.empty() && failedSweeps < kMaxFailedSweeps && CanSweep(tiles);
                    if (chain.tiles.empty() && !sweep) chain = FromFieldMatches(failed);
                    // A chain that failed once is tried from its other end.
                    if (chain.tiles.size() >= 2 && failed.count(std::minmax(chain.tiles[0], chain.tiles[1])))
                        std::reverse(chain.tiles.begin(), chain.tiles.end());
                }
            }
            if (sweep && HiddenTrash(*field) && plusPresses < kMaxPlusPresses && PressPlus()) {
                // One sweep for all the trash: the batches that hold more of it come first.
                ++plusPresses;
                failed.clear();
                frames += SettleTurn();
            } else if (sweep) {
                if (Sweep(*field))
                    ++r.sweeps;
                else
                    ++failedSweeps;
                failed.clear();
                idleFrames = 0;
                frames += SettleTurn();
            } else if (!chain.tiles.empty()) {
                Drag(chain.tiles);
                frames += static_cast<int>(chain.tiles.size() + 1) * _options.framesPerPointerStep;
                ++r.chains;
                idleFrames = 0;
                frames += SettleTurn();
                const std::size_t after =
                    field ? _ctx.gamePlayService->GettingEnabledWordPresenters(ShownRows(*field)).size() : 0;
                if (after < before) {
                    failed.clear();
                } else {
                    for (std::size_t i = 1; i < chain.tiles.size(); ++i)
                        ++failed[std::minmax(chain.tiles[i - 1], chain.tiles[i])];
                }
            } else if (field && plusPresses < kMaxPlusPresses && PressPlus()) {
                // No link left to try: add words as the plus button does.
                ++plusPresses;
                failed.clear();
                frames += SettleTurn();
            } else {
                // Nothing to join now: the field may be animating, adding words or about to report its outcome.
                Frames(1);
                ++frames;
                if (++idleFrames > 60 * 30) {
                    foundation::logging::LogWarning(Log(),
                                                    "Autoplay stuck: field {0}, setup {1}, turn {2}, plus presses {3}",
                                                    field != nullptr, SetupRunning(), TurnRunning(), plusPresses);
                    return "stuck";
                }
            }
        }
        return "stuck";
    }

    // Waits for the start-up to hand over (the main menu, or the tutorial screen of a new player); a new
    // player's tutorial is played as a player follows the hand (PlayTutorial), so that play starts at level 1.
    // False when the start-up never handed over.
    // The application was asked to quit (the window closed, a termination signal) and was told so.
    bool Quit() const { return _ctx.loop->Notices().IsQuitDelivered(); }

    bool WaitForStart() {
        const bool started = RunUntil(
            [&] {
                return _ctx.stateMachine->IsCurrent<app::states::MainMenuState>() ||
                       _ctx.stateMachine->IsCurrent<GameplayState>() ||
                       _ctx.screens->IsScreenShown<keys::TutorialScreen>();
            },
            60 * 120);
        if (!started) return false;
        if (_ctx.user && (!_ctx.user->IsTutorialFinished() || _ctx.user->IsTutorialFromSettings())) {
            if (!PlayTutorial() && !Quit()) {
                foundation::logging::LogWarning(Log(), "Autoplay could not finish the tutorial; it is skipped");
                _ctx.user->SetIsTutorialFromSettings(false);
                _ctx.user->SetIsTutorialFinished(true);
                // As the tutorial's win does: the first level after it is index 1.
                if (_ctx.user->LevelIndex() == 0) _ctx.user->SetLevelIndex(1);
                _ctx.screens->HideAllScreens(false);
            }
        }
        // Let the loading screen finish hiding.
        RunUntil([&] { return !_ctx.screens->IsScreenShown<keys::LoadingScreen>(); }, 60 * 10);
        return true;
    }

    // The first-level tutorial as a player plays it: the intro popup closed by its button, then each step's
    // chain dragged through the tiles the hand shows, and the plus button tapped where the hand taps it,
    // until the tutorial-completed state; then the tutorial win screen's button leads to the first level.
    bool PlayTutorial() {
        namespace ts = app::signals;
        const auto started = std::chrono::steady_clock::now();
        std::vector<engine::scene::ObjectPtr<engine::scene::Component>> tiles;
        bool chainDue = false;
        engine::scene::ObjectPtr<engine::scene::RectTransform> plus;
        auto words = _ctx.signalBus->Subscribe<ts::TutorialSignals::WordsPositions>(
            [&](const ts::TutorialSignals::WordsPositions& s) {
                tiles = s.WordPresenters;
                chainDue = true;
            });
        auto plusShown = _ctx.signalBus->Subscribe<ts::TutorialSignals::PlusButtonPositions>(
            [&](const ts::TutorialSignals::PlusButtonPositions& s) { plus = s.Transform; });
        int steps = 0;
        const auto dialog = app::content::ScreenKey::Of<keys::TutorialDialog>();
        for (int frames = 0; frames < 60 * 120 && !Quit(); ++frames) {
            if (_ctx.stateMachine->IsCurrent<app::states::TutorialCompletedState>()) break;
            if (_ctx.screens->IsScreenShown(dialog)) {
                Frames(kScreenShowFrames);
                if (!TapAnyButtonOn(dialog)) _ctx.screens->HideScreen(dialog, false);
                RunUntil([&] { return !_ctx.screens->IsScreenShown(dialog); }, 60 * 5);
                continue;
            }
            if (plus) {
                auto* rect = plus.Get();
                plus = nullptr;
                if (rect && rect->GetSceneObject().IsActiveInHierarchy()) {
                    Click(rect->GetSceneObject());
                    ++steps;
                    Frames(kSettleFrames);
                    continue;
                }
            }
            if (chainDue && !TurnRunning() && !SetupRunning()) {
                chainDue = false;
                std::vector<game::Presenter*> chain;
                for (const auto& p : tiles)
                    if (auto* t = game::AsPresenter(p)) chain.push_back(t);
                if (chain.size() >= 2) {
                    Drag(chain);
                    ++steps;
                    SettleTurn();
                    continue;
                }
            }
            Frames(1);
        }
        if (!_ctx.stateMachine->IsCurrent<app::states::TutorialCompletedState>()) return false;
        if (!RunUntil([&] { return _ctx.screens->IsScreenShown<keys::TutorialWinScreen>(); }, 60 * 5)) return false;
        Frames(kScreenShowFrames);
        const auto win = app::content::ScreenKey::Of<keys::TutorialWinScreen>();
        RunUntil([&] { return TapOnScreen(win, {"newGameButton"}); }, 60 * 5);
        RunUntil([&] { return _ctx.stateMachine->IsCurrent<GameplayState>(); }, 60 * 5);
        _tutorialLine = fmt::format("tutorial result=done steps={} time={:.2f}s", steps,
                                    std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        return _ctx.stateMachine->IsCurrent<GameplayState>();
    }
    const std::string& TutorialLine() const { return _tutorialLine; }

    // From the win screen to the next level, once the win screen has finished showing (a switch during its
    // show would leave it over the next level). A bonus offer among the popups is accepted: the next level is
    // then that bonus level. From the bonus win screen its continue button leads to the next default level.
    void NextLevel() {
        if (_ctx.stateMachine->IsCurrent<BonusLevelCompleteState>()) {
            const auto win = app::content::ScreenKey::Of<keys::BonusLevelWinScreen>();
            RunUntil([&] { return _ctx.screens->IsScreenShown(win); }, 60 * 5);
            Frames(kWinScreenFrames);
            TapOnScreen(win, {"continueLevelButton"});
            RunUntil([&] { return _ctx.stateMachine->IsCurrent<GameplayState>(); }, 60 * 5);
            return;
        }
        if (!_ctx.stateMachine->IsCurrent<LevelCompleteState>()) return;
        RunUntil([&] { return _ctx.screens->IsScreenShown<keys::WinScreen>(); }, 60 * 5);
        Frames(kWinScreenFrames);
        // The win's interstitial is watched to its end first: the popups after the win come once it closed.
        RunUntil(
            [&] {
                CloseRewardedVideo();
                return !AdShown();
            },
            60 * 12);
        Frames(kScreenShowFrames);
        DismissPopups();
        // The player's way on: the win screen's next-level button (which reports the level's start).
        const auto win = app::content::ScreenKey::Of<keys::WinScreen>();
        if (_ctx.stateMachine->IsCurrent<LevelCompleteState>() && _ctx.screens->IsScreenShown(win))
            TapOnScreen(win, {"newGameButton"});
        if (_ctx.stateMachine->IsCurrent<LevelCompleteState>()) _ctx.stateMachine->Enter<GameplayState>();
        RunUntil([&] { return !_ctx.screens->IsScreenShown<keys::WinScreen>(); }, 60 * 5);
    }

private:
    game::IGamePlayFieldHandler* Field() const {
        if (_ctx.field) return _ctx.field();
        return game::FieldHandlerOf(_lastField);
    }
    bool SetupRunning() const {
        auto* manager = dynamic_cast<game::GamePlayFieldManager*>(Field());
        return manager && manager->IsSetupRunning();
    }
    bool FieldReady() const {
        auto* field = Field();
        return _ctx.levelLoader->HasLevelLoaded() && field && !field->CreatedRowsWithWordPresenter().empty() &&
               !SetupRunning();
    }

    // A pair from the field's own list of joinable tiles (its control logic may link tiles the straight-line
    // search does not), skipping links that did nothing.
    SolverChain FromFieldMatches(const std::map<std::pair<game::Presenter*, game::Presenter*>, int>& failed) const {
        for (const auto& [category, tiles] : _ctx.gamePlayService->AllMatchingWords())
            for (std::size_t i = 0; i < tiles.size(); ++i)
                for (std::size_t j = i + 1; j < tiles.size(); ++j) {
                    auto it = failed.find(std::minmax(tiles[i], tiles[j]));
                    if (tiles[i] && tiles[j] && (it == failed.end() || it->second < kFailedDragsBeforeSkip))
                        return SolverChain{category, {tiles[i], tiles[j]}};
                }
        return {};
    }

    // A trash can and a trash word besides it are in play.
    static bool CanSweep(const std::vector<game::Presenter*>& tiles) {
        bool can = false, word = false;
        for (const auto* t : tiles) {
            if (!t || t->IsDisabled || t->Category != kTrashCategory) continue;
            (t->IsTrashCan ? can : word) = true;
        }
        return can && word;
    }
    // A trash word in a row not shown yet (a later batch).
    static bool HiddenTrash(game::IGamePlayFieldHandler& field) {
        for (auto* row : field.CreatedRowsWithWordPresenter()) {
            if (!row) continue;
            for (const auto* t : row->WordPresenters())
                if (t && !t->IsDisabled && t->Category == kTrashCategory && !t->GetSceneObject().IsActiveInHierarchy())
                    return true;
        }
        return false;
    }
    bool TrashWordsInPlay(game::IGamePlayFieldHandler& field) const {
        for (const auto* t : _ctx.gamePlayService->GettingEnabledWordPresenters(ShownRows(field)))
            if (t && t->Category == kTrashCategory && !t->IsTrashCan) return true;
        return false;
    }

    // Presses the broom button as a player does (watching the rewarded video first when no broom is left)
    // and waits for the sweep to land. False when no sweep started.
    bool Sweep(game::IGamePlayFieldHandler& field) {
        game::presentation::BroomBoosterButton* broom = nullptr;
        for (auto* b : _ctx.scene->FindObjectsOfType<game::presentation::BroomBoosterButton>())
            if (b->GetSceneObject().IsActiveInHierarchy() && b->button) broom = b;
        if (!broom || !_ctx.user) {
            foundation::logging::LogWarning(Log(), "Autoplay: a trash level without a broom button");
            return false;
        }
        const int usesBefore = _ctx.user->BroomBoosterUsing();
        for (int press = 0; press < kBroomPresses; ++press) {
            RunUntil([&] { return broom->button->IsInteractable() && !broom->LoadingStarted; }, kScreenShowFrames);
            // With no broom left the button offers a rewarded video for more, watched to its end.
            const bool video = _ctx.user->GetBroomBoosterCount() <= 0;
            Click(broom->button->GetSceneObject());
            RunUntil(
                [&] {
                    CloseRewardedVideo();
                    return _ctx.user->BroomBoosterUsing() > usesBefore ||
                           (video && _ctx.user->GetBroomBoosterCount() > 0 && broom->button->IsInteractable() &&
                            !broom->LoadingStarted);
                },
                60 * 12);
            if (_ctx.user->BroomBoosterUsing() <= usesBefore) continue;
            RunUntil([&] { return !TrashWordsInPlay(field) && !TurnRunning(); }, 60 * 5);
            return true;
        }
        foundation::logging::LogWarning(Log(), "Autoplay: the broom did not sweep");
        return false;
    }

    // The rows in play (the field keeps hidden ones for later batches).
    std::vector<game::Row*> ShownRows(game::IGamePlayFieldHandler& field) const {
        return _ctx.gamePlayService->GettingEnableRows(field.CreatedRowsWithWordPresenter());
    }
    bool TurnRunning() const {
        for (auto* play : _ctx.scene->FindObjectsOfType<game::FieldPlay>())
            if (play->IsTurnRunning()) return true;
        return false;
    }
    // Lets the field take up the last input and finish the turn it started; the frames run.
    int SettleTurn() {
        int n = 0;
        for (; n < kSettleFrames || (TurnRunning() && n < kMaxTurnFrames); ++n) Frames(1);
        return n;
    }

    // Once the screen has finished showing, clicks the first of the named buttons that is shown and takes
    // clicks, then lets its flow run; false when there is none.
    // The interactable button of that name under the screen's object; null when there is none.
    engine::scene::SceneObject* ButtonOnScreen(app::content::ScreenKey screen, const std::string& name) {
        for (auto* button : _ctx.scene->FindObjectsOfType<engine::ui::Button>()) {
            auto& o = button->GetSceneObject();
            if (o.GetName() != name || !o.IsActiveInHierarchy() || !button->IsInteractable()) continue;
            for (auto* p = o.GetParent(); p; p = p->GetParent())
                if (p->GetName() == screen.Name()) return &o;
        }
        return nullptr;
    }

    // Presses the button until the screen closes (a paged notice turns a page per press), at most maxPresses
    // times; true when it closed.
    bool PressUntilClosed(app::content::ScreenKey screen, const std::string& name, int maxPresses) {
        for (int press = 0; press < maxPresses && _ctx.screens->IsScreenShown(screen); ++press) {
            Frames(kScreenShowFrames);
            auto* button = ButtonOnScreen(screen, name);
            if (!button) return false;
            Click(*button);
        }
        return RunUntil([&] { return !_ctx.screens->IsScreenShown(screen) && FieldReady(); }, 60 * 5);
    }

    bool TapOnScreen(app::content::ScreenKey screen, const std::vector<std::string>& names) {
        Frames(kScreenShowFrames);
        for (const auto& name : names)
            if (auto* button = ButtonOnScreen(screen, name)) {
                auto& o = *button;
                Click(o);
                // The button may open a rewarded video first (a shuffle once the free ones are spent): it is
                // watched to its end and closed, as a player does.
                RunUntil(
                    [&] {
                        CloseRewardedVideo();
                        return !_ctx.screens->IsScreenShown(screen) && FieldReady();
                    },
                    60 * 20);
                return true;
            }
        return false;
    }

    // Taps the first shown button that takes taps under the screen of that key; false when there is none.
    bool TapAnyButtonOn(app::content::ScreenKey screen) {
        for (auto* button : _ctx.scene->FindObjectsOfType<engine::ui::Button>()) {
            auto& o = button->GetSceneObject();
            if (!o.IsActiveInHierarchy() || !button->IsInteractable()) continue;
            bool under = false;
            for (auto* p = o.GetParent(); p && !under; p = p->GetParent()) under = p->GetName() == screen.Name();
            if (!under) continue;
            Click(o);
            return true;
        }
        return false;
    }

    // The popups after a win, and the event's popups, each closed through the button a player would use. A bonus
    // offer is accepted instead: the next level is that bonus level.
    bool DismissPopups() {
        using app::content::ScreenKey;
        const std::pair<ScreenKey, const char*> popups[] = {{ScreenKey::Of<keys::LikeTessalineDialog>(), "cancel"},
                                                            {ScreenKey::Of<keys::RateUsDialog>(), "cancel"},
                                                            {ScreenKey::Of<keys::EventStartScreen>(), "closeButton"},
                                                            {ScreenKey::Of<keys::EventFinishedScreen>(), "okButton"},
                                                            {ScreenKey::Of<keys::RewardScreen>(), "tapButton"},
                                                            {ScreenKey::Of<keys::TutorialEventScreen>(), "tapButton"},
                                                            {ScreenKey::Of<keys::EventScreen>(), "closeButton"}};
        const auto offer = ScreenKey::Of<keys::BonusLevelAnnouncementPopUp>();
        bool dismissed = false;
        for (int round = 0; round < 6; ++round) {
            if (_ctx.screens->IsScreenShown(offer)) {
                AcceptBonusOffer(offer);
                return true;
            }
            bool any = false;
            for (const auto& [popup, buttonName] : popups) {
                if (!_ctx.screens->IsScreenShown(popup)) continue;
                any = dismissed = true;
                Frames(kScreenShowFrames);
                for (auto* button : _ctx.scene->FindObjectsOfType<engine::ui::Button>()) {
                    auto& o = button->GetSceneObject();
                    if (o.GetName() != buttonName || !o.IsActiveInHierarchy() || !button->IsInteractable()) continue;
                    bool under = false;
                    for (auto* p = o.GetParent(); p && !under; p = p->GetParent()) under = p->GetName() == popup.Name();
                    if (!under) continue;
                    Click(o);
                    break;
                }
                RunUntil([&] { return !_ctx.screens->IsScreenShown(popup); }, 60 * 5);
                Frames(kScreenShowFrames);
            }
            if (!any) break;
        }
        return dismissed;
    }

    // The in-level bubble of the event's first resource, closed through its button.
    bool CloseEventTutorial() {
        for (auto* view : _ctx.scene->FindObjectsOfType<features::events::EventTutorialView>()) {
            auto* tutorial = view->tutorialObject.Get();
            auto* button = view->continueButton.Get();
            if (!tutorial || !tutorial->IsActiveInHierarchy() || !button) continue;
            Frames(kScreenShowFrames);
            Click(button->GetSceneObject());
            Frames(2);
            return true;
        }
        return false;
    }

    // Presses the offer's play button and watches its rewarded video to the end, until the bonus level's state
    // is entered.
    void AcceptBonusOffer(app::content::ScreenKey offer) {
        Frames(kScreenShowFrames);
        auto* play = ButtonOnScreen(offer, "playButton");
        if (!play) return;
        Click(*play);
        RunUntil(
            [&] {
                CloseRewardedVideo();
                return _ctx.stateMachine->IsCurrent<BonusLevelState>();
            },
            60 * 12);
    }

    bool AdShown() const { return _ctx.ads && _ctx.ads->AdScreen(); }

    // Clicks the close button of a shown ad once it can be clicked (a rewarded video is watched to its end);
    // false when there is none.
    bool CloseRewardedVideo() {
        if (!_ctx.ads || _closingAd) return false;
        auto* screen = _ctx.ads->AdScreen();
        auto* close = screen ? screen->Find("closeButton") : nullptr;
        auto* button = close ? close->GetComponent<engine::ui::Button>() : nullptr;
        if (!button || !close->IsActiveInHierarchy() || !button->IsInteractable()) return false;
        _closingAd = true;
        Click(*close);
        _closingAd = false;
        return true;
    }

    // Clicks the field's plus button when it takes clicks; false when there is none to press.
    bool PressPlus() {
        auto buttons = _ctx.scene->FindObjectsOfType<game::field::PlusButtonView>();
        for (auto* view : buttons) {
            auto* button = view->addWordsButton ? view->addWordsButton : view->GetComponent<engine::ui::Button>();
            if (!button || !button->IsInteractable() || view->IsDisabled()) continue;
            Click(button->GetSceneObject());
            return true;
        }
        return false;
    }

    // A press and release at the object's centre, through the pointer as a player's tap.
    void Click(const engine::scene::SceneObject& o) {
        auto& pointer = engine::input::PointerInput::For(*_ctx.scene);
        const auto at = engine::ui::GetScreenCenter(o);
        pointer.Press(at);
        Frames(_options.framesPerPointerStep);
        pointer.Release(at);
        Frames(_options.framesPerPointerStep);
    }

    // No frame runs once the quit notice was delivered (the frame that delivered it was the last).
    // An ad shown meanwhile (an interstitial between screens) is closed once it can be.
    void Frames(int n) {
        for (int i = 0; i < n && !Quit(); ++i) {
            _ctx.loop->RunFrame();
            CloseRewardedVideo();
        }
    }
    bool RunUntil(const std::function<bool()>& done, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            if (Quit()) return false;
            Frames(1);
        }
        return done();
    }

    void Drag(const std::vector<game::Presenter*>& tiles) {
        auto& pointer = engine::input::PointerInput::For(*_ctx.scene);
        auto at = [](game::Presenter* tile) { return engine::ui::GetScreenCenter(tile->GetSceneObject()); };
        pointer.Press(at(tiles.front()));
        Frames(_options.framesPerPointerStep);
        for (std::size_t i = 1; i < tiles.size(); ++i) {
            // Read each position when it is reached: the earlier links may have moved the field.
            pointer.Move(at(tiles[i]));
            Frames(_options.framesPerPointerStep);
        }
        pointer.Release();
        Frames(_options.framesPerPointerStep);
    }

    const AutoplayContext& _ctx;
    const AutoplayOptions& _options;
    std::optional<engine::signals::Subscription> _fieldReady;
    engine::scene::ObjectPtr<engine::scene::Component> _lastField;
    std::string _tutorialLine;
    bool _closingAd = false;
};
}  // namespace

AutoplayContext MakeAutoplayContext(engine::di::Container& container, engine::loop::FrameLoop& loop,
                                    engine::scene::Scene& scene) {
    AutoplayContext ctx;
    ctx.loop = &loop;
    ctx.scene = &scene;
    ctx.stateMachine = container.Resolve<app::states::AppStateMachine>();
    ctx.levelLoader = container.Resolve<levels::ILevelLoader>();
    ctx.gamePlayService = container.TryResolve<game::IGamePlayService>();
    ctx.screens = container.Resolve<app::states::IScreenFlow>();
    ctx.signalBus = container.Resolve<engine::signals::SignalBus>();
    ctx.user = container.TryResolve<app::save::User>();
    ctx.store = container.TryResolve<platform::storage::IKeyValueStore>();
    ctx.ads = container.TryResolve<services::ads::mediation::AdScreenHost>();
    return ctx;
}

std::string FormatAutoplayLine(const AutoplayLevelResult& r) {
    return fmt::format("level {} id={} kind={} result={} chains={}{} time={:.2f}s", r.levelNumber,
                       r.id.empty() ? "-" : r.id, r.kind, r.result, r.chains,
                       r.sweeps > 0 ? fmt::format(" sweeps={}", r.sweeps) : std::string(), r.seconds);
}

std::vector<AutoplayLevelResult> RunAutoplay(const AutoplayContext& context, const AutoplayOptions& options,
                                             std::ostream& out) {
    std::vector<AutoplayLevelResult> results;
    if (!context.loop || !context.scene || !context.stateMachine || !context.levelLoader || !context.gamePlayService ||
        !context.screens) {
        foundation::logging::LogError(Log(),
                                      "Autoplay needs the loop, the scene, the state machine, the level "
                                      "loader, the gameplay service and the screens");
        out << "autoplay: not started (missing services)\n";
        return results;
    }
    Session session(context, options);
    if (!session.WaitForStart()) {
        if (session.Quit()) {
            out << "autoplay: not started (quit)\n";
            return results;
        }
        foundation::logging::LogError(Log(), "Autoplay: the start-up did not reach the menu");
        out << "autoplay: not started (the start-up did not finish)\n";
        return results;
    }
    // What a line reports is in the file by the time it is printed (the store may write behind the frames).
    auto written = [&] {
        if (context.store) context.store->WaitForWrites();
    };
    if (!session.TutorialLine().empty()) {
        written();
        out << session.TutorialLine() << '\n' << std::flush;
    }
    if (options.daily) {
        auto r = session.PlayDaily(*options.daily);
        written();
        out << FormatAutoplayLine(r) << '\n' << std::flush;
        results.push_back(r);
        if (r.result == "win") session.LeaveDaily();
        out << fmt::format("autoplay: {} of 1 daily levels won{}\n", r.result == "win" ? 1 : 0,
                           session.Quit() ? " (stopped by quit)" : "")
            << std::flush;
        return results;
    }
    for (int i = 0; i < options.levels; ++i) {
        auto r = session.PlayOne();
        written();
        out << FormatAutoplayLine(r) << '\n' << std::flush;
        results.push_back(r);
        if (r.result != "win") break;
        session.NextLevel();
    }
    int wins = 0;
    for (const auto& r : results) wins += r.result == "win" ? 1 : 0;
    out << fmt::format("autoplay: {} of {} levels won{}\n", wins, options.levels,
                       session.Quit() ? " (stopped by quit)" : "")
        << std::flush;
    return results;
}

int AutoplayExitCode(const AutoplayContext& context, const AutoplayOptions& options,
                     const std::vector<AutoplayLevelResult>& results) {
    // Quitting (the window's close, a termination signal) is a normal end of the run.
    if (context.loop && context.loop->Notices().IsQuitDelivered()) return 0;
    if (static_cast<int>(results.size()) != (options.daily ? 1 : options.levels)) return 1;
    for (const auto& r : results)
        if (r.result != "win") return 1;
    return 0;
}

int RunAutoplay(const AutoplayContext& context, int levels, std::ostream& out) {
    AutoplayOptions options;
    options.levels = levels;
    return AutoplayExitCode(context, options, RunAutoplay(context, options, out));
}

std::optional<platform::time::DateTime> ParseDailyDate(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    int parts[3] = {0, 0, 0};
    const std::size_t begins[3] = {0, 5, 8}, lengths[3] = {4, 2, 2};
    for (int i = 0; i < 3; ++i)
        for (std::size_t k = begins[i]; k < begins[i] + lengths[i]; ++k) {
            if (text[k] < '0' || text[k] > '9') return std::nullopt;
            parts[i] = parts[i] * 10 + (text[k] - '0');
        }
    return platform::time::DateTime::TryCreate(parts[0], parts[1], parts[2], 0, 0, 0, 0,
                                               platform::time::DateTimeKind::Unspecified);
}

}  // namespace tessaline::composition
