#pragma once
// The native-library sender: each request goes to the native HTTP library (its desktop stand-in), which applies
// the time-out and the retries itself and answers once through its callback on its own thread. The request id
// comes from a process-wide atomic counter (0 for the first request of a run); the callback finds the request
// again through the map of pending ids and hands the answer to the main loop, where the caller resumes. A
// callback for an id no longer pending is logged and dropped; a second callback for one id completes nothing.
// Success is a 2xx status with error type None; any other status is a failure (WebRequestError when the library
// said None), its body the message and its status the code. The cancellation is not observed: a request ends
// when the library answers (the library always does, also when it shuts down).
#include <memory>

#include "app/ports/backend/i_http_request_service.hpp"
#include "foundation/logging/i_logger.hpp"

namespace tessaline::platform::sdk::native_http {
class HttpSender;
}

namespace tessaline::services::backend::http {

class AndroidHttpService : public app::ports::backend::IHttpRequestService {
public:
    AndroidHttpService(bool verboseLoggingEnabled, std::shared_ptr<foundation::logging::ILogger> logger);
    ~AndroidHttpService() override;

    engine::tasks::Task<app::ports::backend::HttpResponse<nlohmann::json>> RequestJson(
        app::ports::backend::HttpRequest request, engine::tasks::CancellationToken token) override;
    engine::tasks::Task<app::ports::backend::HttpResponse<std::string>> Request(
        app::ports::backend::HttpRequest request, engine::tasks::CancellationToken token) override;

    struct State;

private:
    std::shared_ptr<State> _state;
};

}  // namespace tessaline::services::backend::http
