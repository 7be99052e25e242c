#pragma once
// The dynamic floor's request to the backend: a signed POST on the floor settings' route with the impression that
// was shown (revenue as invariant text, its network, the format, "initial" or "on_loading_success", the impression
// number and try, the dynamic unit), answered by {"adFloor", "requestId"}. Two attempts 3 s apart at most; the
// HTTP layer never repeats one. An answer without both texts counts as a failed attempt. Main thread.
#include <memory>
#include <string>

#include "app/ports/backend/i_authorized_http_request_service.hpp"
#include "app/ports/backend/i_authorized_request_builder.hpp"
#include "app/ports/backend/i_user_service.hpp"
#include "engine/di/deps.hpp"
#include "engine/tasks/cancellation.hpp"
#include "engine/tasks/task.hpp"
#include "foundation/logging/i_logger.hpp"
#include "services/ads/ads_core/ads_types.hpp"
#include "services/ads/floors/applovin_floor_settings.hpp"

namespace tessaline::services::ads::floors {

// What the strategy gets back.
struct DynamicFloorData {
    bool IsSuccess = false;
    std::string AdFloor;
    std::string RequestId;
    static DynamicFloorData Success(std::string adFloor, std::string requestId) {
        return {true, std::move(adFloor), std::move(requestId)};
    }
    static DynamicFloorData Fail() { return {}; }
};

// The backend's answer (the envelope's "data").
struct DynamicFloorResponse {
    std::string adFloor;
    std::string requestId;
    std::string ToString() const { return "AdFloor = " + adFloor + "; RequestId = " + requestId; }
};

// The floor request's policy: never repeated by the HTTP layer.
class RequestRetryService : public app::ports::backend::IRequestRetryService {
public:
    bool RetryAvailable(int, int& retryDelayMs) override {
        retryDelayMs = 0;
        return false;
    }
};

class DynamicFloorRequestBuilder {
public:
    DynamicFloorRequestBuilder(std::string apiRoute, std::shared_ptr<app::ports::backend::IUserService> userService)
        : _apiRoute(std::move(apiRoute)), _userService(std::move(userService)) {}
    // Fields after "ts", in this order: revenue, adSource, advertisementType, requestType, impressionNumber,
    // impressionTry, adUnitId.
    app::ports::backend::AuthorizedHttpRequestData BuildRequest(double revenue, const std::string& adSource,
                                                                const std::string& advertisementType,
                                                                const std::string& requestType, int impressionNumber,
                                                                int impressionTry, const std::string& adUnitId) const;

private:
    std::string _apiRoute;
    std::shared_ptr<app::ports::backend::IUserService> _userService;
};

class DynamicFloorApiService {
public:
    static constexpr int DelayBetweenRequest = 3;  // seconds
    // Both formats use the interstitial's dynamic floor settings (their route).
    using Dependencies = engine::di::Deps<ApplovinFloorSettings, app::ports::backend::IAuthorizedHttpRequestService,
                                          app::ports::backend::IAuthorizedRequestBuilder,
                                          app::ports::backend::IUserService, AdsSettings>;
    DynamicFloorApiService(std::shared_ptr<ApplovinFloorSettings> settings,
                           std::shared_ptr<app::ports::backend::IAuthorizedHttpRequestService> requestService,
                           std::shared_ptr<app::ports::backend::IAuthorizedRequestBuilder> requestBuilder,
                           std::shared_ptr<app::ports::backend::IUserService> userService,
                           std::shared_ptr<AdsSettings> adsSettings);
    virtual ~DynamicFloorApiService() = default;

    virtual engine::tasks::Task<DynamicFloorData> RequestFloor(double revenue, std::string adSource,
                                                               std::string advertisementType, std::string requestType,
                                                               int impressionNumber, int impressionTry,
                                                               std::string adUnitId,
                                                               engine::tasks::CancellationToken cancellation);

private:
    // One attempt: the floor, or nothing (logged).
    engine::tasks::Task<std::optional<DynamicFloorResponse>> Send(app::ports::backend::BuildRequest build, int attempt,
                                                                  engine::tasks::CancellationToken cancellation);

    std::shared_ptr<app::ports::backend::IAuthorizedHttpRequestService> _requestService;
    std::shared_ptr<app::ports::backend::IAuthorizedRequestBuilder> _requestBuilder;
    std::shared_ptr<foundation::logging::ILogger> _logger;
    std::shared_ptr<foundation::logging::ILogger> _errors;
    DynamicFloorRequestBuilder _requestDataBuilder;
};

}  // namespace tessaline::services::ads::floors
