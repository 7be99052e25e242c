#pragma once
// A stand-alone GET with its own attempt counter: one instance serves one logical request. It never fails: it
// answers with the body, "request_cancelled" or "timeout". The exchange runs on a worker thread; the answer comes
// on the main loop.
#include <memory>
#include <string>

#include "engine/tasks/cancellation.hpp"
#include "engine/tasks/task.hpp"

namespace tessaline::foundation::utils {

class ICustomWebRequest {
public:
    virtual ~ICustomWebRequest() = default;
    // request_timeout in seconds; at most request_max_try_count attempts over the instance's life.
    virtual engine::tasks::Task<std::string> SendGetAsync(int request_timeout, int request_max_try_count,
                                                          std::string url,
                                                          engine::tasks::CancellationToken cancellation_token) = 0;
};

class CustomWebRequest : public ICustomWebRequest, public std::enable_shared_from_this<CustomWebRequest> {
public:
    static std::shared_ptr<CustomWebRequest> Request();

    engine::tasks::Task<std::string> SendGetAsync(int request_timeout, int request_max_try_count, std::string url,
                                                  engine::tasks::CancellationToken cancellation_token) override;

    int TryCount() const { return _request_try_count; }

private:
    CustomWebRequest() = default;

    int _request_try_count = 0;  // never reset
};

}  // namespace tessaline::foundation::utils
