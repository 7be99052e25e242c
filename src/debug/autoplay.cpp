/*
 * Plays levels unattended by driving the real pointer along chains that a solver finds, and writes
 * one result line per level plus a closing count of wins. RunAutoplay checks the services, makes
 * one Session for the whole run and alternates PlayOne and NextLevel until the requested number is
 * reached or a level is not won. The game advances here by the frames the session itself runs on
 * the loop, so waits and limits are counted in frames, while only the reported time is wall-clock.
 */
#include "debug/autoplay.hpp"

#include <chrono>
#include <optional>
#include <ostream>
#include <sstream>

#include <fmt/format.h>

#include "app/states/level_play_states.hpp"
#include "app/states/menu_states.hpp"
#include "app/wiring/gameplay_signals.hpp"
#include "debug/level_solver.hpp"
#include "engine/input/pointer_input.hpp"
#include "engine/ui/screen_point.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"
#include "game/core/field/game_play_field_manager.hpp"
#include "game/core/words/presenter.hpp"

namespace tessaline::debug {

namespace {
using app::states::GameplayState;
using app::states::LevelCompleteState;

auto Log() { return foundation::logging::LogManager::GetLogger("Autoplay"); }

// Holds references to the context and options rather than copies, so both must outlive it. One
// session spans the run, which keeps the last announced field known between levels.
class Session {
public:
    Session(const AutoplayContext& ctx, const AutoplayOptions& options) : _ctx(ctx), _options(options) {
        // Subscribed before PlayOne enters a level, so the announcement of that level's field is
        // not missed.
        if (_ctx.signalBus)
            _fieldReady = _ctx.signalBus->Subscribe<app::signals::GameplaySignal::OnGameFieldReady>(
                [this](const app::signals::GameplaySignal::OnGameFieldReady& s) { _lastField = s.GamePlayFieldManager; });
    }
    // The handler captures this, so the subscription has to end with the session.
    ~Session() {
        if (_fieldReady && _ctx.signalBus)
            _ctx.signalBus->TryUnsubscribe<app::signals::GameplaySignal::OnGameFieldReady>(*_fieldReady);
    }

    // Ends in one of five results: "win", "fail", "no_moves", "stuck" or "no_level". It blocks the
    // caller until then.
    AutoplayLevelResult PlayOne() {
        AutoplayLevelResult r;
        r.levelNumber = _ctx.user ? _ctx.user->LevelIndex() : 0;
        const auto started = std::chrono::steady_clock::now();
        auto finish = [&](std::string result) {
            r.result = std::move(result);
            r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            return r;
        };

        // Entered only if not current, so a level that is already open, or one NextLevel has just
        // entered, is not entered twice.
        if (!_ctx.stateMachine->IsCurrent<GameplayState>()) _ctx.stateMachine->Enter<GameplayState>();
        // After 600 frames without a usable field, the loader tells the two cases apart: level
        // info present means "stuck", none means "no_level".
        if (!RunUntil([&] { return FieldReady(); }, 600)) {
            auto level = _ctx.levelLoader->LevelInfo();
            r.id = level ? level->id : std::string();
            return finish(level ? "stuck" : "no_level");
        }
        r.id = _ctx.levelLoader->LevelInfo()->id;

        LevelSolver solver(*_ctx.gamePlayService);
        int frames = 0;
        int idleFrames = 0;
        while (frames < _options.maxFramesPerLevel) {
            // Outcomes are tested before the search, so no new drag starts once one is showing.
            if (_ctx.stateMachine->IsCurrent<LevelCompleteState>()) return finish("win");
            if (_ctx.screens->IsScreenShown("FailScreen")) return finish("fail");
            if (_ctx.screens->IsScreenShown("NoMoreMovesScreen")) return finish("no_moves");

            auto* field = Field();
            SolverChain chain;
            // During setup the chain stays empty and the pass counts as an idle frame.
            if (field && _ctx.levelLoader->HasLevelLoaded() && !SetupRunning())
                chain = solver.FindChain(field->CreatedRowsWithWordPresenter(),
                                         _ctx.gamePlayService->GettingEnabledCategories(), _options.maxChainLength);
            if (!chain.tiles.empty()) {
                Drag(chain.tiles);
                // Drag waits once after the press, once per further tile and once after the
                // release: a chain of 4 tiles at 3 frames a step costs (4 + 1) * 3 = 15 frames.
                // Keep this in line with Drag, or the frame limit drifts.
                frames += static_cast<int>(chain.tiles.size() + 1) * _options.framesPerPointerStep;
                ++r.chains;
                idleFrames = 0;
            } else {
                // Nothing to join now: the field may be animating, adding words or about to report its outcome.
                Frames(1);
                ++frames;
                // Gives up on the 1801st idle frame in a row, about 30 seconds at 60 frames a
                // second. Any chain found resets the count.
                if (++idleFrames > 60 * 30) return finish("stuck");
            }
        }
        // The frame limit ran out. A drag is never cut short, so the total may pass the limit by
        // part of one chain.
        return finish("stuck");
    }

    void NextLevel() {
        if (_ctx.stateMachine->IsCurrent<LevelCompleteState>()) _ctx.stateMachine->Enter<GameplayState>();
    }

private:
    // A field source in the context takes precedence, even when it answers null; the signalled
    // field serves only when no source is set.
    game::IGamePlayFieldHandler* Field() const {
        if (_ctx.field) return _ctx.field();
        return _lastField.get();
    }
    // The cast gives null for a missing field or another kind of handler, and both count as no
    // setup running.
    bool SetupRunning() const {
        auto* manager = dynamic_cast<game::GamePlayFieldManager*>(Field());
        return manager && manager->IsSetupRunning();
    }
    bool FieldReady() const {
        auto* field = Field();
        return _ctx.levelLoader->HasLevelLoaded() && field && !field->CreatedRowsWithWordPresenter().empty() &&
               !SetupRunning();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) _ctx.loop->RunFrame();
    }
    // Tests before each frame and once more after the last, so a condition met by the final frame
    // still counts.
    bool RunUntil(const std::function<bool()>& done, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }

    // Needs at least one tile, since it reads front(); PlayOne passes only non-empty chains.
    // Frames run after each step so the game can react before the next one.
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
    std::shared_ptr<game::IGamePlayFieldHandler> _lastField;
};
}  // namespace

// The loop and scene are borrowed and must outlive the context. The gameplay service and user may
// be absent: without the first RunAutoplay refuses to start, without the second levels are
// reported as number 0.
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
    return ctx;
}

// An empty id prints as a dash: "level 7 id=- result=no_level chains=0 time=1.50s".
std::string FormatAutoplayLine(const AutoplayLevelResult& r) {
    return fmt::format("level {} id={} result={} chains={} time={:.2f}s", r.levelNumber, r.id.empty() ? "-" : r.id,
                       r.result, r.chains, r.seconds);
}

// The signal bus, user and field source are not required. The returned list includes the level
// that ended the run.
std::vector<AutoplayLevelResult> RunAutoplay(const AutoplayContext& context, const AutoplayOptions& options,
                                             std::ostream& out) {
    std::vector<AutoplayLevelResult> results;
    if (!context.loop || !context.scene || !context.stateMachine || !context.levelLoader ||
        !context.gamePlayService || !context.screens) {
        foundation::logging::LogError(Log(), "Autoplay needs the loop, the scene, the state machine, the level "
                                             "loader, the gameplay service and the screens");
        out << "autoplay: not started (missing services)\n";
        return results;
    }
    Session session(context, options);
    for (int i = 0; i < options.levels; ++i) {
        auto r = session.PlayOne();
        out << FormatAutoplayLine(r) << '\n' << std::flush;
        results.push_back(r);
        // NextLevel moves on only from the level-complete state, so there is nothing to continue
        // with after another result.
        if (r.result != "win") break;
        session.NextLevel();
    }
    // Wins are set against the levels requested, not those played: losing the third of five prints
    // "2 of 5".
    int wins = 0;
    for (const auto& r : results) wins += r.result == "win" ? 1 : 0;
    out << fmt::format("autoplay: {} of {} levels won\n", wins, options.levels) << std::flush;
    return results;
}

// Turns the run into an exit code, 0 only if every requested level was won. The size test catches
// a refused start or an early stop.
int RunAutoplay(const AutoplayContext& context, int levels, std::ostream& out) {
    AutoplayOptions options;
    options.levels = levels;
    auto results = RunAutoplay(context, options, out);
    if (static_cast<int>(results.size()) != levels) return 1;
    // Still needed after the size test: a loss on the very last level leaves the list at full
    // length.
    for (const auto& r : results)
        if (r.result != "win") return 1;
    return 0;
}

}  // namespace tessaline::debug
