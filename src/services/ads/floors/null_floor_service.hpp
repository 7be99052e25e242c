/*
 * Answers NoFloor for both formats whatever configuration arrives, and turns Initialize and
 * SetExtraParams into debug log lines, so callers can use it like any other IApplovinFloorService
 * while no unit is marked from here.
 */
#pragma once
// The floor service while the floor settings switch floors off: both formats load without floor.
#include <memory>

#include "engine/di/deps.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "services/ads/ads_core/ads_logger.hpp"
#include "services/ads/floors/applovin_floor_settings.hpp"

namespace tessaline::services::ads::floors {

class NullFloorService : public IApplovinFloorService {
public:
    using Dependencies = engine::di::Deps<AdsSettings>;
    // The settings serve only to build the logger and are not kept; they must be non-null because
    // they are dereferenced.
    explicit NullFloorService(std::shared_ptr<AdsSettings> settings)
        : _logger(AdsLogger::For("NullFloorService", *settings)) {}
    FloorType InterstitialFloorType() const override { return FloorType::NoFloor; }
    FloorType RewardedFloorType() const override { return FloorType::NoFloor; }
    // The config is left unnamed because even one that activates floors changes nothing here.
    void Initialize(const AdsFloorLogicConfig&) override {
        foundation::logging::LogDebug(_logger, "{0} Floor logic disabled, invoked Initialize for null realization",
                                      "[NullFloorService]");
    }
    void SetExtraParams() override {
        foundation::logging::LogDebug(_logger, "{0} Floor logic disabled, invoked SetExtraParams for null realization",
                                      "[NullFloorService]");
    }

private:
    std::shared_ptr<foundation::logging::ILogger> _logger;
};

}  // namespace tessaline::services::ads::floors
