#pragma once
#include <memory>

#include "app/services/backend/i_network_quality_service.hpp"
#include "engine/di/deps.hpp"
#include "engine/tasks/task.hpp"

namespace tessaline::app::bootstrap {

// Request time-out by connection quality; the measured quality is cached while the connection type stays the
// one last read through GetConnectionType.
class HttpServiceProvider {
public:
    static constexpr int UltraTimeoutSec = 5;
    static constexpr int HighTimeoutSec = 7;
    static constexpr int MediumTimeoutSec = 10;
    static constexpr int LowTimeoutSec = 15;
    static constexpr int DefaultTimeoutSec = 20;

    using Dependencies = engine::di::Deps<services::backend::INetworkQualityService>;
    explicit HttpServiceProvider(std::shared_ptr<services::backend::INetworkQualityService> networkQualityService)
        : _networkQualityService(std::move(networkQualityService)) {}

    services::backend::ConnectionType GetConnectionType();
    engine::tasks::Task<services::backend::ConnectionQuality> GetConnectionQuality();
    engine::tasks::Task<int> GetRecommendedTimeout();
    static int TimeoutFor(services::backend::ConnectionQuality quality);

private:
    std::shared_ptr<services::backend::INetworkQualityService> _networkQualityService;
    services::backend::ConnectionQuality _cachedConnectionQuality = services::backend::ConnectionQuality::NotDetermined;
    services::backend::ConnectionType _cachedConnectionType = services::backend::ConnectionType::Undefined;
};

}  // namespace tessaline::app::bootstrap
