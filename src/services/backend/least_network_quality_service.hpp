/*
 * Gives fixed "unknown" answers for connection type and quality, without sending a request or
 * holding state.
 */
#pragma once
#include "app/ports/backend/i_network_quality_service.hpp"

namespace tessaline::services::backend {

// Least form: no measurement, the quality is not determined.
class LeastNetworkQualityService : public app::ports::backend::INetworkQualityService {
public:
    using ConnectionType = app::ports::backend::ConnectionType;
    using ConnectionQuality = app::ports::backend::ConnectionQuality;
    ConnectionType GetConnectionType() override { return ConnectionType::Undefined; }
    // NotDetermined keeps "not measured" apart from VeryLow, which the measuring service returns
    // for a failed request.
    engine::tasks::Task<ConnectionQuality> GetConnectionQuality() override {
        co_return ConnectionQuality::NotDetermined;
    }
};

}  // namespace tessaline::services::backend
