#pragma once
// Signed backend requests for a logged-in user (served by the backend module). `buildRequest` makes a fresh
// request each time it runs (reading the current access token), since after a token refresh it is called again.
// Main thread.
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/ports/backend/http_records.hpp"
#include "engine/tasks/cancellation.hpp"
#include "engine/tasks/task.hpp"

namespace tessaline::app::ports::backend {

using BuildRequest = std::function<HttpRequest()>;

inline constexpr const char* NotAuthorizedUser = "Not authorized user";
inline constexpr const char* ApiJwtException = "ApiJwtException";

class IAuthorizedHttpRequestService {
public:
    virtual ~IAuthorizedHttpRequestService() = default;
    // The answer's envelope parsed; Response is its "data" (null when the envelope has none).
    virtual engine::tasks::Task<HttpResponse<nlohmann::json>> RequestData(BuildRequest buildRequest,
                                                                          engine::tasks::CancellationToken token) = 0;
    // The raw body text.
    virtual engine::tasks::Task<HttpResponse<std::string>> Request(BuildRequest buildRequest,
                                                                   engine::tasks::CancellationToken token) = 0;
};

}  // namespace tessaline::app::ports::backend
