#pragma once
// The engine sender: each attempt is one libcurl exchange on the multi interface, moved on once a frame from the
// main loop, so no frame waits on the network. It retries by the request's policy after a connection failure, a
// time-out, a 5xx or a 429, waiting the policy's delay in unscaled time; any other answer is final. Success is
// any 2xx. A cancellation, also during a retry wait, is answered as RequestCanceled. Main thread.
#include <memory>

#include "app/ports/backend/i_http_request_service.hpp"

namespace tessaline::platform::net {
class CurlMultiClient;
}

namespace tessaline::services::backend::http {

class HttpService : public app::ports::backend::IHttpRequestService {
public:
    HttpService();
    ~HttpService() override;

    engine::tasks::Task<app::ports::backend::HttpResponse<nlohmann::json>> RequestJson(
        app::ports::backend::HttpRequest request, engine::tasks::CancellationToken token) override;
    engine::tasks::Task<app::ports::backend::HttpResponse<std::string>> Request(
        app::ports::backend::HttpRequest request, engine::tasks::CancellationToken token) override;

private:
    std::shared_ptr<platform::net::CurlMultiClient> _client;
};

// The typed answer made from a raw one: a successful body parsed as JSON (null for an empty body), a body that
// does not parse (Unknown, the parser's message, the code); failures pass unchanged.
app::ports::backend::HttpResponse<nlohmann::json> ParseJsonResponse(
    const app::ports::backend::HttpResponse<std::string>& raw);

}  // namespace tessaline::services::backend::http
