#pragma once
// Autoplay: plays levels with no player through the real pointer path. For each level it enters GameplayState
// when needed, waits for the field, asks the solver for a chain and drags the scene's pointer over the chain's
// tiles (press on the first, a move onto each next one, release), until the level is won, lost (fail or
// no-more-moves screen) or stuck. A bonus offer after a win is accepted (its rewarded video watched): the next
// level is the bonus quote level, played the same way, and its win screen leads on to the next default level.
// One line per level, a win once the player save holds it ("unsaved": won, but the save could not be made
// durable); n is the default level's index, the bonus level's number, or the daily day's level number:
//   "level <n> id=<id> kind=<default|bonus|daily> result=<win|unsaved|fail|no_moves|stuck|no_level|quit> chains=<k>[ sweeps=<b>] time=<seconds>s"
// With a daily day asked for, that one day is played from the main menu's daily entry through the calendar
// instead (its results also "locked": no daily entry, "unavailable": the calendar cannot start that day), and
// its win screen leads back to the main menu.
// On a trash level the trash words are swept into the trash can with the broom button once no other chain is
// left (b counts the sweeps, shown when there were any); when the broom cannot sweep, they are joined by hand.
// then a summary line. Main thread; runs frames of the given loop itself, and stops once the loop's quit
// notice was delivered (the window closed, a termination signal): no frame runs after that one.
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/ports/levels/i_level_loader.hpp"
#include "app/save/user_fwd.hpp"
#include "app/states/app_state_machine.hpp"
#include "app/states/i_screen_flow.hpp"
#include "engine/di/container.hpp"
#include "engine/loop/frame_loop.hpp"
#include "engine/scene/scene.hpp"
#include "engine/signals/signal_bus.hpp"
#include "game/core/field/i_game_play_field_handler.hpp"
#include "game/core/field/i_game_play_service.hpp"
#include "platform/storage/i_key_value_store.hpp"
#include "platform/time/date_time.hpp"
#include "services/ads/mediation/ad_screen_host.hpp"

namespace tessaline::composition {

struct AutoplayContext {
    engine::loop::FrameLoop* loop = nullptr;
    engine::scene::Scene* scene = nullptr;  // the scene whose pointer is driven
    std::shared_ptr<app::states::AppStateMachine> stateMachine;
    std::shared_ptr<levels::ILevelLoader> levelLoader;
    std::shared_ptr<game::IGamePlayService> gamePlayService;
    std::shared_ptr<app::states::IScreenFlow> screens;
    std::shared_ptr<engine::signals::SignalBus> signalBus;
    std::shared_ptr<app::save::User> user;  // optional: the level number printed
    // Optional: the store whose writes a level's line waits for, so that a level reported is a level saved.
    std::shared_ptr<platform::storage::IKeyValueStore> store;
    // Optional: where the ads are drawn; a shown ad is closed as a player does once its close button shows.
    std::shared_ptr<services::ads::mediation::AdScreenHost> ads;
    // The play field; none: the handle of the last GameplaySignal.OnGameFieldReady is used.
    std::function<game::IGamePlayFieldHandler*()> field;
};

// Fills the context from a container (everything but loop, scene and field).
AutoplayContext MakeAutoplayContext(engine::di::Container& container, engine::loop::FrameLoop& loop,
                                    engine::scene::Scene& scene);

struct AutoplayOptions {
    int levels = 1;
    int maxFramesPerLevel = 60 * 600;  // frames before a level counts as stuck
    int framesPerPointerStep = 2;
    int maxChainLength = 2;  // tiles per dragged chain
    // A day of the daily challenge to play instead of the default levels (reached through the calendar).
    std::optional<platform::time::DateTime> daily;
};

struct AutoplayLevelResult {
    int levelNumber = 0;
    std::string id;
    std::string result;
    int chains = 0;
    double seconds = 0.0;
    int sweeps = 0;                // broom sweeps
    std::string kind = "default";  // or "bonus"
};

// Plays options.levels levels; the results in order. Exit code for the executable: 0 when every level was won
// or the run was quit.
std::vector<AutoplayLevelResult> RunAutoplay(const AutoplayContext& context, const AutoplayOptions& options,
                                             std::ostream& out);
int RunAutoplay(const AutoplayContext& context, int levels, std::ostream& out);
// 0 when every level asked for was won, or the run was quit.
int AutoplayExitCode(const AutoplayContext& context, const AutoplayOptions& options,
                     const std::vector<AutoplayLevelResult>& results);
// "YYYY-MM-DD" as a date; none when the text is not one.
std::optional<platform::time::DateTime> ParseDailyDate(std::string_view text);

std::string FormatAutoplayLine(const AutoplayLevelResult& result);

}  // namespace tessaline::composition
