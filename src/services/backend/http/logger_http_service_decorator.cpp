/*
 * Wraps another HTTP service and logs its traffic without changing it. LogRequest writes the
 * request and hands out a number; after the inner service answers, the same number marks the
 * response lines, so interleaved requests can be told apart in the log. Bodies pass through
 * RedactForLog before they are written.
 */
#include "services/backend/http/logger_http_service_decorator.hpp"

#include "foundation/logging/log_extensions.hpp"
#include "services/backend/http/http_utility.hpp"

namespace tessaline::services::backend::http {

namespace be = app::ports::backend;
namespace lg = foundation::logging;

LoggerHttpServiceDecorator::LoggerHttpServiceDecorator(std::shared_ptr<be::IHttpRequestService> inner,
                                                       std::shared_ptr<lg::ILogger> logger)
    : HttpServiceDecorator(std::move(inner)), _logger(std::move(logger)) {}

int LoggerHttpServiceDecorator::LogRequest(const be::HttpRequest& request) {
    // The number is taken once per request and kept by the caller, because other requests may
    // raise the counter during the await.
    const int id = ++_counter;
    lg::LogInformation(_logger, "[{0}] Request {1} : {2}", id, be::RequestMethodName(request.Params.Method),
                       request.Params.Path);
    lg::LogInformation(_logger, "[{0}] With data : {1}", id, RedactForLog(request.Params.Content));
    return id;
}

engine::tasks::Task<be::HttpResponse<nlohmann::json>> LoggerHttpServiceDecorator::RequestJson(
    be::HttpRequest request, engine::tasks::CancellationToken token) {
    const int id = LogRequest(request);
    // Method and path are copied now because the request is moved into the inner call, and the
    // line after the await still needs them.
    const std::string method = be::RequestMethodName(request.Params.Method);
    const std::string path = request.Params.Path;
    auto response = co_await HttpRequestService->RequestJson(std::move(request), token);
    lg::LogInformation(_logger, "[{0}] Response {1} : {2}", id, method, path);
    if (!response.Ok()) {
        lg::LogError(_logger, "[{0}] Response error : code {1} with message {2}", id, be::ErrorTypeName(response.Type),
                     response.ErrorMessage);
    } else {
        // The JSON is turned into text first because RedactForLog works on text; a missing value
        // is shown as null.
        const std::string shown = response.Response ? response.Response->dump() : std::string("null");
        lg::LogInformation(_logger, "[{0}] Response data {1}", id, RedactForLog(shown));
    }
    co_return response;
}

engine::tasks::Task<be::HttpResponse<std::string>> LoggerHttpServiceDecorator::Request(
    be::HttpRequest request, engine::tasks::CancellationToken token) {
    // Must come before the move below, which leaves the request without reliable content.
    const int id = LogRequest(request);
    auto response = co_await HttpRequestService->Request(std::move(request), token);
    if (!response.Ok()) {
        lg::LogError(_logger, "[{0}] Response error : code {1} with message {2}", id, be::ErrorTypeName(response.Type),
                     response.ErrorMessage);
    } else {
        // value_or lets a successful answer without a body be logged as empty text.
        lg::LogInformation(_logger, "[{0}] Response data {1}", id, RedactForLog(response.Response.value_or("")));
    }
    co_return response;
}

}  // namespace tessaline::services::backend::http
