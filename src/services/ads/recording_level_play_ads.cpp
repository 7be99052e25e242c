/*
 * Stands in for level-end ads by turning each request into a text entry, logging it and keeping it
 * in call order.
 */
#include "services/ads/recording_level_play_ads.hpp"

#include <fmt/format.h>

#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"

namespace tessaline::services::ads {

namespace {

auto Log() {
    return foundation::logging::LogManager::GetLogger("RecordingLevelPlayAds");
}

}  // namespace

engine::tasks::Task<bool> RecordingLevelPlayAds::ShowInterstitialAsync(
    app::states::InterstitialRequest request) {
    // Any placement other than GameFinish takes the daily form: id 7 and number 3 give
    // "game_finish_daily:7:3".
    std::string entry = request.placement == app::states::InterstitialPlacement::GameFinish
                            ? std::string("game_finish")
                            : fmt::format("game_finish_daily:{}:{}", request.levelId, request.levelNumber);
    foundation::logging::LogInformation(Log(), "Interstitial {0} asked for; no ad is shown", entry);
    // Moved only after the log line has used it.
    requests.push_back(std::move(entry));
    co_return false;
}

}  // namespace tessaline::services::ads
