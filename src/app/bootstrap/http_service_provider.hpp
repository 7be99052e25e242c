/*
 * Chooses how long a request may wait from the quality of the network connection, which an
 * injected service measures asynchronously. The last quality and connection type are kept between
 * calls, so a later call can skip the measurement.
 */
#pragma once
#include <memory>

#include "app/ports/backend/i_network_quality_service.hpp"
#include "engine/di/deps.hpp"
#include "engine/tasks/task.hpp"

namespace tessaline::app::bootstrap {

// Request time-out by connection quality; the measured quality is cached while the connection type stays the
// one last read through GetConnectionType.
class HttpServiceProvider {
public:
    // All five values are in seconds: the worse the connection, the longer the wait, from 5 to 15,
    // with 20 for an unknown quality.
    static constexpr int UltraTimeoutSec = 5;
    static constexpr int HighTimeoutSec = 7;
    static constexpr int MediumTimeoutSec = 10;
    static constexpr int LowTimeoutSec = 15;
    static constexpr int DefaultTimeoutSec = 20;

    using Dependencies = engine::di::Deps<ports::backend::INetworkQualityService>;
    explicit HttpServiceProvider(std::shared_ptr<ports::backend::INetworkQualityService> networkQualityService)
        : _networkQualityService(std::move(networkQualityService)) {}

    ports::backend::ConnectionType GetConnectionType();
    // Writes the cache after its await, so the provider must outlive the task;
    // RemoteConfigFetchState holds its own shared_ptr copy for that.
    engine::tasks::Task<ports::backend::ConnectionQuality> GetConnectionQuality();
    engine::tasks::Task<int> GetRecommendedTimeout();
    static int TimeoutFor(ports::backend::ConnectionQuality quality);

private:
    std::shared_ptr<ports::backend::INetworkQualityService> _networkQualityService;
    // NotDetermined doubles as the mark for "nothing measured yet".
    ports::backend::ConnectionQuality _cachedConnectionQuality = ports::backend::ConnectionQuality::NotDetermined;
    ports::backend::ConnectionType _cachedConnectionType = ports::backend::ConnectionType::Undefined;
};

}  // namespace tessaline::app::bootstrap
