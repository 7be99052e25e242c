/*
 * Times one HTTP request and turns the elapsed milliseconds into a quality level.
 * GetConnectionQuality samples the connection type and passes it with the shared state to Measure,
 * which builds the request, awaits the answer, stops the clock and calls Classify. The coroutine
 * holds its own reference to the state, so destroying the service during the await does not
 * invalidate it. Start time and retry callback live in that state, which is why overlapping
 * measurements would disturb each other.
 */
#include "services/backend/network_quality/network_quality_service.hpp"

#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"
#include "services/backend/module_log.hpp"

namespace tessaline::services::backend::network_quality {

namespace tasks = engine::tasks;
namespace be = app::ports::backend;
using be::ConnectionQuality;
using be::ConnectionType;

namespace {
constexpr const char* kTag = "[NetworkQualityService]";
const char* QualityName(ConnectionQuality q) {
    switch (q) {
        case ConnectionQuality::Ultra:
            return "Ultra";
        case ConnectionQuality::High:
            return "High";
        case ConnectionQuality::Medium:
            return "Medium";
        case ConnectionQuality::Low:
            return "Low";
        case ConnectionQuality::VeryLow:
            return "VeryLow";
        default:
            return "NotDetermined";
    }
}
}  // namespace

// Each threshold is an inclusive upper bound, tested from fastest to slowest, so the settings must
// ascend from ultra to low or a level becomes unreachable. With thresholds 100, 200, 400 and 800,
// for example, 200 ms is High, 201 ms is Medium and 801 ms is VeryLow.
ConnectionQuality Classify(double ms, const NetworkHealthSettings& s) {
    if (ms <= s.ultraThreshold) return ConnectionQuality::Ultra;
    if (ms <= s.highThreshold) return ConnectionQuality::High;
    if (ms <= s.mediumThreshold) return ConnectionQuality::Medium;
    if (ms <= s.lowThreshold) return ConnectionQuality::Low;
    return ConnectionQuality::VeryLow;
}

struct NetworkQualityService::State {
    std::shared_ptr<be::IHttpRequestService> http;
    std::shared_ptr<auth::AuthorizedRequestBuilder> builder;
    std::shared_ptr<NetworkHealthSettings> settings;
    std::shared_ptr<platform::net::INetworkReachability> reachability;
    // One retry service serves every measurement; only its callback is set and cleared around each
    // request.
    std::shared_ptr<RequestTimeRetryService> retryService = std::make_shared<RequestTimeRetryService>();
    std::shared_ptr<foundation::logging::ILogger> logger;
    std::chrono::steady_clock::time_point startTime;
    double responseMilliseconds = 0;
};

NetworkQualityService::NetworkQualityService(std::shared_ptr<be::IHttpRequestService> httpRequestService,
                                             std::shared_ptr<auth::AuthorizedRequestBuilder> requestBuilder,
                                             std::shared_ptr<NetworkHealthSettings> settings,
                                             std::shared_ptr<platform::net::INetworkReachability> reachability)
    : _state(std::make_shared<State>()) {
    _state->http = std::move(httpRequestService);
    _state->builder = std::move(requestBuilder);
    _state->settings = std::move(settings);
    _state->reachability = std::move(reachability);
    // Reads the settings through _state because the parameter was moved from above and is now
    // null. The settings must not be null, and a later change of verbose has no effect on this
    // logger.
    _state->logger = ModuleLog("NetworkQualityService", _state->settings->verbose);
}

ConnectionType NetworkQualityService::GetConnectionType() {
    return _state->reachability->IsReachable() ? ConnectionType::WiFi : ConnectionType::Undefined;
}

namespace {

tasks::Task<ConnectionQuality> Measure(std::shared_ptr<NetworkQualityService::State> s, ConnectionType type) {
    auth::AuthorizedHttpRequestData data("");
    data.AddRoute(s->settings->configRoute)
        .AddContent(nlohmann::ordered_json::object())
        .AddRequestMethod(be::RequestMethod::Get)
        .AddRetryService(s->retryService)
        .AddTimeoutSeconds(NetworkQualityService::DefaultTimeoutSeconds);
    be::HttpRequest request = s->builder->Build(data);
    // Started after Build, so the time spent preparing the request is not counted.
    s->startTime = std::chrono::steady_clock::now();
    std::weak_ptr<NetworkQualityService::State> weak = s;
    // The state owns the retry service, which owns this callback; capturing a shared pointer would
    // close a cycle and leak the state. Moving the start excludes the failed attempt and the
    // delay: if the first attempt fails at 5000 ms, the retry is due at 7000 ms and the answer
    // comes at 7120 ms, the result is 120 ms.
    s->retryService->RetryInvoked = [weak](std::chrono::steady_clock::time_point at) {
        if (auto state = weak.lock()) state->startTime = at;
    };
    tasks::CancellationToken none;
    be::HttpResponse<std::string> answer = co_await s->http->Request(std::move(request), none);
    s->responseMilliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - s->startTime).count();
    // Cleared once the answer is in, so a retry report outside a measurement cannot move the start
    // time.
    s->retryService->RetryInvoked = nullptr;
    foundation::logging::LogDebug(s->logger, "{0} Connection response time: {1}", kTag, s->responseMilliseconds);
    // Failure is checked before classifying, because a request refused after a few milliseconds
    // would otherwise count as a very fast connection.
    if (!answer.Ok()) {
        // The type was sampled before the request was sent and only selects the log text; both
        // branches end in VeryLow.
        if (answer.Type == be::ErrorType::WebRequestError && type == ConnectionType::Undefined)
            foundation::logging::LogError(s->logger, "{0} There is no connection!", kTag);
        else
            foundation::logging::LogError(s->logger,
                                          "{0} Connection attempt failed with error {1}\n Exception message:\n {2}",
                                          kTag, be::ErrorTypeName(answer.Type), answer.ErrorMessage);
        co_return ConnectionQuality::VeryLow;
    }
    const ConnectionQuality quality = Classify(s->responseMilliseconds, *s->settings);
    foundation::logging::LogDebug(s->logger, "{0} Connection response quality: {1}", kTag, QualityName(quality));
    co_return quality;
}

}  // namespace

tasks::Task<ConnectionQuality> NetworkQualityService::GetConnectionQuality() {
    return Measure(_state, GetConnectionType());
}

}  // namespace tessaline::services::backend::network_quality
