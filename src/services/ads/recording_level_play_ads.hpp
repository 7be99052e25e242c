#pragma once
// RecordingLevelPlayAds: least form of the level-end ads. Requests are logged and kept ("game_finish",
// "game_finish_daily:<id>:<n>"); none is shown.
#include <string>
#include <vector>

#include "app/states/level_play_ports.hpp"

namespace tessaline::services::ads {

class RecordingLevelPlayAds final : public app::states::ILevelPlayAds {
public:
    engine::tasks::Task<bool> ShowInterstitialAsync(app::states::InterstitialRequest request) override;
    std::vector<std::string> requests;
};

}  // namespace tessaline::services::ads
