#include "foundation/utils/custom_web_request.hpp"

#include <thread>

#include "engine/tasks/main_thread.hpp"
#include "engine/tasks/task_completion_source.hpp"
#include "foundation/utils/connectivity_checker.hpp"

namespace tessaline::foundation::utils {

namespace {

// One GET on a worker; the answer is set on the main loop. A cancellation ends the wait at once (the worker's
// late answer is then dropped).
engine::tasks::Task<GetResult> GetOnWorker(std::string url, int timeoutMs, engine::tasks::CancellationToken token) {
    auto source = std::make_shared<engine::tasks::TaskCompletionSource<GetResult>>();
    auto task = source->GetTask();
    auto cancel = [source] { source->TrySetCanceled(); };
    auto registration = token.Register(cancel);
    std::thread([url = std::move(url), timeoutMs, source]() mutable {
        GetResult result = BlockingGet(url, timeoutMs, 0);
        // Moved, so the last reference always goes on the main loop.
        engine::tasks::MainThread::Post([source = std::move(source), result = std::move(result)]() mutable {
            source->TrySetResult(std::move(result));
        });
    }).detach();
    GetResult result = co_await task;
    co_return result;
}

}  // namespace

std::shared_ptr<CustomWebRequest> CustomWebRequest::Request() {
    return std::shared_ptr<CustomWebRequest>(new CustomWebRequest());
}

engine::tasks::Task<std::string> CustomWebRequest::SendGetAsync(int request_timeout, int request_max_try_count,
                                                                std::string url,
                                                                engine::tasks::CancellationToken cancellation_token) {
    auto self = shared_from_this();  // the instance lives while a request of its runs
    ++_request_try_count;
    GetResult result;
    try {
        result = co_await GetOnWorker(url, request_timeout * 1000, cancellation_token);
    } catch (const engine::OperationCanceledException&) {
        co_return "request_cancelled";
    }
    if (result.ok && result.status >= 200 && result.status <= 299) co_return result.body;
    if (cancellation_token.IsCancellationRequested()) co_return "request_cancelled";
    if (_request_try_count < request_max_try_count) {
        std::string again = co_await SendGetAsync(request_timeout, request_max_try_count, url, cancellation_token);
        co_return again;
    }
    co_return "timeout";
}

}  // namespace tessaline::foundation::utils
