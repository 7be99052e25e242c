#pragma once
// The gameplay screen and the level-play services: the in-level components, the level-play ports of the
// play states, the booster buttons' ads and broom ports, the play clocks and the player profile.
//
// Ports whose subsystem is not built yet get least forms here: the level-end interstitial is asked for and
// recorded but not shown, the finish-level report goes to the analytics front with the level's facts, no live
// event runs, the popup chain shows nothing, and the bonus cadence counts finished levels but offers none.
#include <string>
#include <vector>

#include "app/bootstrap/run_game.hpp"
#include "app/states/level_play_ports.hpp"
#include "engine/di/installer.hpp"

namespace tessaline::composition {

class ScreensInstaller : public engine::di::Installer {
public:
    explicit ScreensInstaller(app::bootstrap::GameEnvironment environment)
        : _environment(std::move(environment)) {}
    void InstallBindings(engine::di::Container& container) override;

private:
    app::bootstrap::GameEnvironment _environment;
};

// Least form of the level-end ads: requests are logged and kept ("game_finish",
// "game_finish_daily:<id>:<n>"); none is shown.
class RecordingLevelPlayAds final : public app::states::ILevelPlayAds {
public:
    engine::tasks::Task<bool> ShowInterstitialAsync(app::states::InterstitialRequest request) override;
    std::vector<std::string> requests;
};

}  // namespace tessaline::composition
