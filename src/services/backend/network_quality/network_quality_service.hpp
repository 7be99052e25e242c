#pragma once
// How fast the backend answers a health check (GET on the health route with "ts", no token, 5 seconds, one retry
// after 2 seconds), as a quality level; any failure is VeryLow. A retry moves the start of the measurement to the
// moment the retry is sent. The connection type comes from the reachability (a desktop has no carrier network:
// reachable is WiFi). Main thread; one measurement at a time.
#include <chrono>
#include <functional>
#include <memory>

#include "app/ports/backend/i_http_request_service.hpp"
#include "app/ports/backend/i_network_quality_service.hpp"
#include "engine/di/deps.hpp"
#include "platform/net/network_reachability.hpp"
#include "services/backend/auth/authorized_request_builder.hpp"
#include "services/backend/backend_settings.hpp"

namespace tessaline::services::backend::network_quality {

// One retry after 2000 ms; a started retry is reported through RetryInvoked with the time it will be sent.
class RequestTimeRetryService : public app::ports::backend::IRequestRetryService {
public:
    bool RetryAvailable(int retryNum, int& retryDelayMs) override {
        retryDelayMs = retryNum < 1 ? 2000 : 0;
        return retryNum < 1;
    }
    void OnRetryStarted(int, int retryDelayMs) override {
        if (RetryInvoked) RetryInvoked(std::chrono::steady_clock::now() + std::chrono::milliseconds(retryDelayMs));
    }
    std::function<void(std::chrono::steady_clock::time_point)> RetryInvoked;
};

app::ports::backend::ConnectionQuality Classify(double milliseconds, const NetworkHealthSettings& settings);

class NetworkQualityService : public app::ports::backend::INetworkQualityService {
public:
    static constexpr int DefaultTimeoutSeconds = 5;
    using Dependencies = engine::di::Deps<app::ports::backend::IHttpRequestService, auth::AuthorizedRequestBuilder,
                                          NetworkHealthSettings, platform::net::INetworkReachability>;
    NetworkQualityService(std::shared_ptr<app::ports::backend::IHttpRequestService> httpRequestService,
                          std::shared_ptr<auth::AuthorizedRequestBuilder> requestBuilder,
                          std::shared_ptr<NetworkHealthSettings> settings,
                          std::shared_ptr<platform::net::INetworkReachability> reachability);

    app::ports::backend::ConnectionType GetConnectionType() override;
    engine::tasks::Task<app::ports::backend::ConnectionQuality> GetConnectionQuality() override;

    struct State;

private:
    std::shared_ptr<State> _state;
};

}  // namespace tessaline::services::backend::network_quality
