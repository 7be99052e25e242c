#pragma once
// A sender wrapper that logs every exchange: the request (id, method, path, body) and the answer (body or
// error), with the token values masked as RedactForLog does, so no credential reaches the log. Answers and
// exceptions of the inner sender pass through unchanged. Main thread.
#include <memory>
#include <string>

#include "app/ports/backend/i_http_request_service.hpp"
#include "foundation/logging/i_logger.hpp"

namespace tessaline::services::backend::http {

class HttpServiceDecorator : public app::ports::backend::IHttpRequestService {
public:
    explicit HttpServiceDecorator(std::shared_ptr<app::ports::backend::IHttpRequestService> inner)
        : HttpRequestService(std::move(inner)) {}

protected:
    std::shared_ptr<app::ports::backend::IHttpRequestService> HttpRequestService;
};

class LoggerHttpServiceDecorator : public HttpServiceDecorator {
public:
    LoggerHttpServiceDecorator(std::shared_ptr<app::ports::backend::IHttpRequestService> inner,
                               std::shared_ptr<foundation::logging::ILogger> logger);

    engine::tasks::Task<app::ports::backend::HttpResponse<nlohmann::json>> RequestJson(
        app::ports::backend::HttpRequest request, engine::tasks::CancellationToken token) override;
    engine::tasks::Task<app::ports::backend::HttpResponse<std::string>> Request(
        app::ports::backend::HttpRequest request, engine::tasks::CancellationToken token) override;

private:
    int LogRequest(const app::ports::backend::HttpRequest& request);

    std::shared_ptr<foundation::logging::ILogger> _logger;
    int _counter = -1;
};

}  // namespace tessaline::services::backend::http
