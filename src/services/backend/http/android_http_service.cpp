/*
 * Sends requests through the native HTTP library and turns its callback into an awaitable answer.
 * Send registers an id, passes the request to the library and waits; HttpCallbackImpl receives the
 * answer on the library's thread and posts it to the main thread, where it completes the source
 * that Send waits on. Both sides meet in State, whose pending set is guarded by the mutex and
 * whose sources map belongs to the main thread. Send then removes the id and maps the raw answer
 * to a success or a failure.
 */
#include "services/backend/http/android_http_service.hpp"

#include <atomic>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "engine/tasks/main_thread.hpp"
#include "engine/tasks/scheduler.hpp"
#include "engine/tasks/task_completion_source.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "platform/sdk/native_http/http_sender.hpp"
#include "services/backend/http/http_service.hpp"
#include "services/backend/http/http_utility.hpp"

namespace tessaline::services::backend::http {

namespace tasks = engine::tasks;
namespace be = app::ports::backend;
using foundation::logging::LogDebug;
using foundation::logging::LogError;

namespace {
std::atomic<int> g_nextTaskId{0};
}

// Shared by the service and its running requests, so a coroutine can still clean up after the
// service object is gone.
struct AndroidHttpService::State {
    std::shared_ptr<foundation::logging::ILogger> logger;
    std::unique_ptr<platform::sdk::native_http::HttpSender> sender;
    std::shared_ptr<platform::sdk::native_http::HttpCallback> callback;
    // Any thread, under the mutex: the ids still waiting for their answer.
    std::mutex mutex;
    std::unordered_set<int> pending;
    // Main thread: the completion source of each pending id.
    std::unordered_map<int, tasks::TaskCompletionSource<be::HttpResponse<std::string>>> sources;

    // Lets the library's thread check an id without touching sources, which has no lock.
    bool IsPending(int id) {
        std::lock_guard lock(mutex);
        return pending.count(id) != 0;
    }
};

namespace {

class HttpCallbackImpl : public platform::sdk::native_http::HttpCallback {
public:
    // The pointer is weak because State owns this callback; a shared one would form a cycle and
    // neither would be freed.
    explicit HttpCallbackImpl(std::weak_ptr<AndroidHttpService::State> state) : _state(std::move(state)) {}

    void handleNativeHttpResponseData(int taskId, std::string responseString, int errorType, std::string errorMessage,
                                      int errorCode) override {
        auto state = _state.lock();
        if (!state) return;
        if (!state->IsPending(taskId)) {
            LogError(state->logger, "TaskCompletionSource not found for TaskId: {0}", taskId);
            return;
        }
        // The response may carry tokens: only its length and the outcome reach the log.
        LogDebug(state->logger, "Response: {0} \nErrorType: {1} \nErrorMessage: {2} \nErrorCode: {3}",
                 std::to_string(responseString.size()) + " bytes", errorType, RedactForLog(errorMessage), errorCode);
        // Weak again: the posted work may run after the last owner has released the state, and it
        // must not prolong its life.
        std::weak_ptr<AndroidHttpService::State> weak = state;
        tasks::MainThread::Post([weak, taskId, body = std::move(responseString), errorType,
                                 message = std::move(errorMessage), errorCode]() mutable {
            auto s = weak.lock();
            if (!s) return;
            auto it = s->sources.find(taskId);
            // The request may have ended between the check on the library's thread and this point,
            // for example through an exception in Send, so the map is searched again.
            if (it == s->sources.end()) return;
            // Values outside 0 to 5 become 5 before the cast, so 9 and -1 are both treated as 5.
            const auto type = static_cast<be::ErrorType>(errorType >= 0 && errorType <= 5 ? errorType : 5);
            it->second.TrySetResult(
                be::HttpResponse<std::string>(std::move(body), type, std::move(message), std::to_string(errorCode)));
        });
    }

private:
    std::weak_ptr<AndroidHttpService::State> _state;
};

tasks::Task<be::HttpResponse<std::string>> Send(std::shared_ptr<AndroidHttpService::State> state,
                                                be::HttpRequest request) {
    // The library runs the retries itself, so the whole list of delays is worked out before the
    // call instead of asking the policy after each failure.
    const std::vector<int> delays = GetRetries(request);
    const std::string headers = CombineHeaders(request.Params.Header);
    const int id = g_nextTaskId.fetch_add(1);
    tasks::TaskCompletionSource<be::HttpResponse<std::string>> source;
    // The map gets one copy of the source and this coroutine keeps the other. Both the source and
    // the pending id must be in place before sendHttpRequest, since the answer can arrive on
    // another thread before that call returns.
    state->sources.emplace(id, source);
    {
        std::lock_guard lock(state->mutex);
        state->pending.insert(id);
    }
    LogDebug(state->logger, "Before send HTTP request for TaskId: {0}", id);
    be::HttpResponse<std::string> answer;
    try {
        state->sender->sendHttpRequest(id, request.Params.Path, be::RequestMethodName(request.Params.Method),
                                       request.Params.Content, request.Params.Timeout, delays,
                                       static_cast<int>(delays.size()), headers, state->callback);
        LogDebug(state->logger, "HTTP request sent for taskId: {0}", id);
        tasks::Task<be::HttpResponse<std::string>> waiting = source.GetTask();
        // A frame wait, so that the scheduler's shutdown ends a request still in flight instead of leaving it.
        auto answered = [&waiting] { return waiting.IsCompleted(); };
        co_await tasks::WaitUntil(answered);
        // The task is already complete here, so this await only fetches the result.
        answer = co_await waiting;
    } catch (const std::exception& e) {
        LogError(state->logger, "Exception occurred during the HTTP request for TaskId: {0}. Exception: {1}", id,
                 e.what());
        // An exception from sending or waiting becomes an ordinary failed answer, so the cleanup
        // below runs on this path as well.
        answer = be::HttpResponse<std::string>(std::nullopt, be::ErrorType::Unknown, e.what(), "");
    }
    state->sources.erase(id);
    {
        std::lock_guard lock(state->mutex);
        state->pending.erase(id);
    }
    LogDebug(state->logger, "Cleaned up TaskCompletionSource for taskId: {0}", id);
    int status = 0;
    try {
        // The status travels as text in ErrorCode. An empty text, or one that stoi cannot read or
        // fit into an int, counts as 0, which is no success.
        status = answer.ErrorCode.empty() ? 0 : std::stoi(answer.ErrorCode);
    } catch (...) {
        status = 0;
    }
    if (answer.Type == be::ErrorType::None && status >= 200 && status < 300) {
        be::HttpResponse<std::string> ok(answer.Response ? std::move(*answer.Response) : std::string(),
                                         be::ErrorType::None, "", answer.ErrorCode);
        ok.StatusCode = status;
        co_return ok;
    }
    // An answer with error type None and code "404" gets here: it becomes WebRequestError with
    // status 404, code "404" and the body as message. If the body is empty, the library's error
    // message is used. With code "0" the resulting code is empty.
    const be::ErrorType type = answer.Type == be::ErrorType::None ? be::ErrorType::WebRequestError : answer.Type;
    std::string message =
        answer.Response && !answer.Response->empty() ? std::move(*answer.Response) : std::move(answer.ErrorMessage);
    std::string code = status > 0 ? answer.ErrorCode : std::string();
    be::HttpResponse<std::string> failed(std::nullopt, type, std::move(message), std::move(code));
    failed.StatusCode = status;
    co_return failed;
}

}  // namespace

AndroidHttpService::AndroidHttpService(bool verboseLoggingEnabled, std::shared_ptr<foundation::logging::ILogger> logger)
    : _state(std::make_shared<State>()) {
    _state->logger = std::move(logger);
    _state->sender = std::make_unique<platform::sdk::native_http::HttpSender>(verboseLoggingEnabled);
    // Set after _state exists, because the callback takes a weak pointer to it.
    _state->callback = std::make_shared<HttpCallbackImpl>(_state);
}

AndroidHttpService::~AndroidHttpService() {
    // Joins the library's worker; its last answers go to the main loop and find no state.
    _state->sender.reset();
}

tasks::Task<be::HttpResponse<std::string>> AndroidHttpService::Request(be::HttpRequest request,
                                                                       tasks::CancellationToken) {
    return Send(_state, std::move(request));
}

tasks::Task<be::HttpResponse<nlohmann::json>> AndroidHttpService::RequestJson(be::HttpRequest request,
                                                                              tasks::CancellationToken) {
    // The local copy keeps the state alive across the await; nothing after it uses this object.
    auto state = _state;
    be::HttpResponse<std::string> raw = co_await Send(state, std::move(request));
    co_return ParseJsonResponse(raw);
}

}  // namespace tessaline::services::backend::http
