#pragma once
// The load state of each format, shared by the core and the elements. Main thread.
#include <memory>

#include "engine/di/deps.hpp"
#include "foundation/logging/i_logger.hpp"
#include "services/ads/ads_core/ads_types.hpp"

namespace tessaline::services::ads {

class AdsStatesService {
public:
    static constexpr int HighFloorIndex = 0;
    static constexpr int MidFloorIndex = 1;
    static constexpr int NoFloorIndex = 2;

    using Dependencies = engine::di::Deps<AdsSettings>;
    explicit AdsStatesService(std::shared_ptr<AdsSettings> settings);

    AdsStates RewardState = AdsStates::InitializingSDK;
    AdsStates InterState = AdsStates::InitializingSDK;
    AdsStates BannerState = AdsStates::InitializingSDK;

    // Throws OutOfRange for a value outside the enumeration.
    void SetState(AdElementType type, AdsStates state);
    // 0 high, 1 middle, any other index no floor.
    void SetFloorState(AdElementType type, int floorIndex);

private:
    std::shared_ptr<foundation::logging::ILogger> _logger;
};

}  // namespace tessaline::services::ads
