#pragma once
// The plain sender of backend requests (served by the backend module). Every outcome is a value; nothing throws
// for a failed exchange. Main thread.
#include <string>

#include <nlohmann/json.hpp>

#include "app/ports/backend/http_records.hpp"
#include "engine/tasks/cancellation.hpp"
#include "engine/tasks/task.hpp"

namespace tessaline::app::ports::backend {

class IHttpRequestService {
public:
    virtual ~IHttpRequestService() = default;
    // The body of a successful answer parsed as JSON (null for an empty body); a body that does not parse is
    // (Unknown, the parser's message).
    virtual engine::tasks::Task<HttpResponse<nlohmann::json>> RequestJson(HttpRequest request,
                                                                          engine::tasks::CancellationToken token) = 0;
    // The body text unparsed.
    virtual engine::tasks::Task<HttpResponse<std::string>> Request(HttpRequest request,
                                                                   engine::tasks::CancellationToken token) = 0;
};

}  // namespace tessaline::app::ports::backend
