// Screen figures in the running game (headless, fresh data folder): the gameplay screen hidden and shown again
// over a loaded level, each time a new instance (instantiate, inject, enable) while the old one is torn down at
// the end of the same frame; the iteration is that one frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "app/bootstrap/run_game.hpp"
#include "app/ports/levels/i_level_loader.hpp"
#include "app/save/user.hpp"
#include "app/states/app_state_machine.hpp"
#include "app/states/i_screen_flow.hpp"
#include "app/states/level_play_states.hpp"
#include "app/states/menu_states.hpp"
#include "composition/project_context.hpp"

namespace {

using namespace tessaline;
namespace keys = app::content::screen_keys;

bool RunUntil(engine::loop::FrameLoop& loop, const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        loop.RunFrame();
    }
    return done();
}

// Runs `body` in a started headless game at a loaded default level with the gameplay screen shown.
void InGame(benchmark::State& state,
            const std::function<void(engine::loop::FrameLoop&, app::states::IScreenFlow&)>& body) {
    const auto data =
        std::filesystem::temp_directory_path() /
        ("tessaline-bench-screens-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    app::bootstrap::GameOptions options;
    options.headless = true;
    options.dataDir = data.string();
    options.logLevel = "warning";
    options.context = composition::ProjectContext::Create;
    options.driver = [&](engine::di::Container& c, engine::loop::FrameLoop& loop, engine::scene::Scene&) {
        auto machine = c.Resolve<app::states::AppStateMachine>();
        auto screens = c.Resolve<app::states::IScreenFlow>();
        auto user = c.Resolve<app::save::User>();
        auto loader = c.Resolve<levels::ILevelLoader>();
        RunUntil(
            loop,
            [&] {
                return machine->IsCurrent<app::states::MainMenuState>() ||
                       screens->IsScreenShown<keys::TutorialScreen>();
            },
            1200);
        user->SetIsTutorialFinished(true);
        machine->Enter<app::states::GameplayState>();
        if (!RunUntil(
                loop, [&] { return loader->HasLevelLoaded() && screens->IsScreenShown<keys::GameplayUi>(); }, 900)) {
            state.SkipWithError("no level came up");
            for (auto _ : state) {
            }
            return 1;
        }
        RunUntil(
            loop, [] { return false; }, 120);  // the level's set-up settles
        body(loop, *screens);
        return 0;
    };
    app::bootstrap::RunGame(options);
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
}

void BM_GameplayScreenRenewedInOneFrame(benchmark::State& state) {
    InGame(state, [&](engine::loop::FrameLoop& loop, app::states::IScreenFlow& screens) {
        for (auto _ : state) {
            screens.HideScreen<keys::GameplayUi>(false);
            screens.ShowScreen<keys::GameplayUi>(false);
            loop.RunFrame();
        }
        if (!screens.IsScreenShown<keys::GameplayUi>()) state.SkipWithError("the screen did not come back");
    });
}
BENCHMARK(BM_GameplayScreenRenewedInOneFrame)->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace
