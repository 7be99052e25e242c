#pragma once
#include "app/services/backend/i_network_quality_service.hpp"

namespace tessaline::services::backend {

// Least form: no measurement, the quality is not determined.
class LeastNetworkQualityService : public app::services::backend::INetworkQualityService {
public:
    using ConnectionType = app::services::backend::ConnectionType;
    using ConnectionQuality = app::services::backend::ConnectionQuality;
    ConnectionType GetConnectionType() override { return ConnectionType::Undefined; }
    engine::tasks::Task<ConnectionQuality> GetConnectionQuality() override {
        co_return ConnectionQuality::NotDetermined;
    }
};

}  // namespace tessaline::services::backend
