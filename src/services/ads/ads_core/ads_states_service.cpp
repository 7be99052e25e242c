/*
 * Keeps the latest load state of each ad format in public fields that readers access directly.
 * SetFloorState turns a floor index into a loading state and passes it to SetState, so both routes
 * share one type check and one log line. The last write wins; no order between states is enforced.
 */
#include "services/ads/ads_core/ads_states_service.hpp"

#include "engine/core/exceptions.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "services/ads/ads_core/ads_logger.hpp"

namespace tessaline::services::ads {

// The settings must not be null: they are dereferenced here to build the logger, and are not kept.
AdsStatesService::AdsStatesService(std::shared_ptr<AdsSettings> settings)
    : _logger(AdsLogger::For("AdsStatesService", *settings)) {}

void AdsStatesService::SetState(AdElementType type, AdsStates state) {
    switch (type) {
        case AdElementType::Rewarded:
            RewardState = state;
            break;
        case AdElementType::Interstitial:
            InterState = state;
            break;
        case AdElementType::Banner:
            BannerState = state;
            break;
        default:
            // Thrown before the log line and with no field changed.
            throw engine::ArgumentOutOfRangeException("type");
    }
    foundation::logging::LogDebug(_logger, "{0}: ElementType: {1} - current state: {2}", "[AdsStatesService]",
                                  ToString(type), ToString(state));
}

void AdsStatesService::SetFloorState(AdElementType type, int floorIndex) {
    switch (floorIndex) {
        case HighFloorIndex:
            SetState(type, AdsStates::LoadingFloorHigh);
            break;
        case MidFloorIndex:
            SetState(type, AdsStates::LoadingFloorMid);
            break;
        default:
            SetState(type, AdsStates::LoadingFloorNo);
            break;
    }
}

}  // namespace tessaline::services::ads
