/*
 * Turns one shown impression into a backend request and brings back a floor or a plain failure.
 * RequestFloor wraps the request data in a build function and runs up to two attempts; Send
 * performs one, checks the answer and logs the outcome. Errors and unusable answers become an
 * empty result that leads to the next attempt, while a cancellation leaves Send as an exception
 * and ends the loop. The caller sees neither exception nor cause, just DynamicFloorData.
 */
#include "services/ads/floors/dynamic_floor_api_service.hpp"

#include "app/ports/analytics/analytics_params.hpp"
#include "engine/core/exceptions.hpp"
#include "engine/tasks/scheduler.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"
#include "services/ads/ads_core/ads_logger.hpp"

namespace tessaline::services::ads::floors {

namespace be = app::ports::backend;
namespace log = foundation::logging;
namespace tasks = engine::tasks;

namespace {
constexpr const char* kTag = "[DynamicFloorApiService]";

// Why an answer cannot be used, or empty when it can.
std::string Unusable(const nlohmann::json* data) {
    // The checks build on each other: find needs an object, and Send later reads both fields as
    // strings without testing again. A numeric floor such as {"adFloor": 1.5} is refused. An empty
    // text passes here; DynamicFloorLogic tests for that.
    if (!data || !data->is_object()) return "the answer holds no data object";
    auto floor = data->find("adFloor");
    if (floor == data->end() || !floor->is_string()) return "the answer holds no adFloor text";
    auto id = data->find("requestId");
    if (id == data->end() || !id->is_string()) return "the answer holds no requestId text";
    return {};
}
}  // namespace

be::AuthorizedHttpRequestData DynamicFloorRequestBuilder::BuildRequest(double revenue, const std::string& adSource,
                                                                       const std::string& advertisementType,
                                                                       const std::string& requestType,
                                                                       int impressionNumber, int impressionTry,
                                                                       const std::string& adUnitId) const {
    // The ordered type keeps the fields in the order they are added; the default json type would
    // sort them by name.
    nlohmann::ordered_json content = nlohmann::ordered_json::object();
    content["revenue"] = app::ports::analytics::FloatText(revenue);
    content["adSource"] = adSource;
    content["advertisementType"] = advertisementType;
    content["requestType"] = requestType;
    content["impressionNumber"] = impressionNumber;
    content["impressionTry"] = impressionTry;
    content["adUnitId"] = adUnitId;
    // The token is read on each call, so a request built again after a refresh carries the new
    // one.
    be::AuthorizedHttpRequestData data(be::AccessTokenOf(_userService->Token()));
    // RequestRetryService refuses every repeat, which leaves repeating to RequestFloor. A policy
    // that allowed repeats would multiply with the two attempts there.
    data.AddRoute(_apiRoute)
        .AddContent(std::move(content))
        .AddRetryService(std::make_shared<RequestRetryService>())
        .AddRequestMethod(be::RequestMethod::Post);
    return data;
}

// The settings are read here and not kept: the route is copied into the request builder, so a
// later change to the settings object does not reach it. Both settings pointers must be non-null.
DynamicFloorApiService::DynamicFloorApiService(std::shared_ptr<ApplovinFloorSettings> settings,
                                               std::shared_ptr<be::IAuthorizedHttpRequestService> requestService,
                                               std::shared_ptr<be::IAuthorizedRequestBuilder> requestBuilder,
                                               std::shared_ptr<be::IUserService> userService,
                                               std::shared_ptr<AdsSettings> adsSettings)
    : _requestService(std::move(requestService)),
      _requestBuilder(std::move(requestBuilder)),
      _logger(AdsLogger::For("DynamicFloorApiService", *adsSettings)),
      _errors(log::LogManager::GetLogger("DynamicFloorApiService")),
      _requestDataBuilder(settings->interstitialDynamicFloorSettings.ApiRoute(), std::move(userService)) {}

tasks::Task<std::optional<DynamicFloorResponse>> DynamicFloorApiService::Send(be::BuildRequest build, int attempt,
                                                                              tasks::CancellationToken cancellation) {
    be::HttpResponse<nlohmann::json> answer;
    try {
        answer = co_await _requestService->RequestData(std::move(build), cancellation);
    } catch (const engine::OperationCanceledException&) {
        // Passed on rather than counted as a failed attempt, so RequestFloor stops without waiting
        // for a second one.
        throw;
    } catch (const std::exception& e) {
        // Other exceptions become a failed answer, so they take the same path to the log and the
        // next attempt as an HTTP error.
        answer = be::HttpResponse<nlohmann::json>(std::nullopt, be::ErrorType::Unknown, e.what(), "");
    }
    // Stays empty when the answer is usable. An HTTP 500 with error code "X" gives the type's name
    // followed by ", HTTP 500, code X"; a status of 0 is left out.
    std::string reason;
    if (!answer.Ok()) {
        reason = std::string(be::ErrorTypeName(answer.Type));
        if (answer.StatusCode > 0) reason += ", HTTP " + std::to_string(answer.StatusCode);
        if (!answer.ErrorCode.empty()) reason += ", code " + answer.ErrorCode;
    } else {
        reason = Unusable(answer.Response ? &*answer.Response : nullptr);
        // The type still says success at this point; it is changed so that the warning below names
        // an error.
        if (!reason.empty()) answer.Type = be::ErrorType::Unknown;
    }
    if (reason.empty()) {
        const auto& data = *answer.Response;
        // Relies on Unusable having found both fields: operator[] on a const json does not check
        // for a missing key.
        DynamicFloorResponse response{data["adFloor"].get<std::string>(), data["requestId"].get<std::string>()};
        log::LogDebug(_logger, "{0} Response received: {1}", kTag, response.ToString());
        co_return response;
    }
    log::LogError(_errors, "{0} The floor request failed (attempt {1}): {2}", kTag, attempt, reason);
    // The texts repeat the 3 seconds and the two attempts as words, so they have to change
    // together with DelayBetweenRequest and the loop in RequestFloor.
    if (attempt == 1)
        log::LogWarning(_logger, "{0} Attempt 1: Request failed with error: {1}. Retrying in 3 seconds...", kTag,
                        be::ErrorTypeName(answer.Type));
    else
        log::LogWarning(_logger, "{0} Attempt 2: Request failed with error: {1}. Returning Fail.", kTag,
                        be::ErrorTypeName(answer.Type));
    co_return std::nullopt;
}

tasks::Task<DynamicFloorData> DynamicFloorApiService::RequestFloor(double revenue, std::string adSource,
                                                                   std::string advertisementType,
                                                                   std::string requestType, int impressionNumber,
                                                                   int impressionTry, std::string adUnitId,
                                                                   tasks::CancellationToken cancellation) {
    // 0 means no impression has been counted yet; the backend gets numbers from 1 on.
    if (impressionNumber == 0) impressionNumber = 1;
    log::LogDebug(_logger,
                  "{0} Requesting floor with revenue: {1}, adSource: {2}, type: {3}, requestType: {4}, "
                  "impressionNumber: {5}, impressionTry: {6},  adUnitId: {7}",
                  kTag, revenue, adSource, advertisementType, requestType, impressionNumber, impressionTry, adUnitId);
    // Copied into locals so that the build function owns what it uses and does not depend on this
    // object, however long the HTTP layer keeps it.
    auto builder = _requestBuilder;
    const DynamicFloorRequestBuilder data = _requestDataBuilder;
    // Built afresh each time the service asks: a new token after a refresh, a new "ts".
    be::BuildRequest build = [builder, data, revenue, adSource, advertisementType, requestType, impressionNumber,
                              impressionTry, adUnitId] {
        return builder->Build(data.BuildRequest(revenue, adSource, advertisementType, requestType, impressionNumber,
                                                impressionTry, adUnitId));
    };
    try {
        for (int attempt = 1; attempt <= 2; ++attempt) {
            // Seconds to milliseconds: 3 * 1000 = 3000. Unscaled time keeps a slowed or paused
            // game clock from stretching the wait.
            if (attempt == 2)
                co_await tasks::Delay(DelayBetweenRequest * 1000, cancellation, tasks::DelayType::Unscaled);
            // Each attempt gets its own copy of build, so the second one can build a complete new
            // request.
            auto response = co_await Send(build, attempt, cancellation);
            if (response) co_return DynamicFloorData::Success(response->adFloor, response->requestId);
        }
    } catch (const engine::OperationCanceledException&) {
    }
    // Reached after two failed attempts or a cancellation, whether during a request or the wait.
    // The caller cannot tell these apart and treats them alike: it keeps its floor or derives a
    // first one from the revenue.
    co_return DynamicFloorData::Fail();
}

}  // namespace tessaline::services::ads::floors
