/*
 * Sends signed requests and recovers from an expired access token. Run is the path of both public
 * methods: it waits for a running refresh, sends, reads the error code from a failed body and, if
 * the token expired, goes through SharedRefresh and sends again. The link between concurrent
 * requests is refreshTask, which SharedRefresh sets and RunRefresh clears. The coroutines hold the
 * State by shared pointer, so a request in flight does not need the service object. RequestData
 * runs the same path and then takes "data" out of the envelope.
 */
#include "services/backend/auth/authorized_http_request_service.hpp"

#include <algorithm>
#include <optional>
#include <set>

#include "engine/tasks/task_completion_source.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"

namespace tessaline::services::backend::auth {

namespace tasks = engine::tasks;
namespace be = app::ports::backend;
using foundation::logging::LogInformation;
using foundation::logging::LogWarning;

struct AuthorizedHttpRequestService::State {
    std::shared_ptr<be::IHttpRequestService> http;
    std::shared_ptr<AuthorizedRequestBuilder> builder;
    std::shared_ptr<be::IUserService> user;
    std::shared_ptr<be::IUserUpdateService> userUpdate;
    std::shared_ptr<be::ILoginWatchdog> watchdog;
    std::shared_ptr<foundation::logging::ILogger> logger;
    // The refresh in flight, if any.
    std::optional<tasks::Task<ErrorInfo>> refreshTask;
    int refreshes = 0;
    // Routes whose last exchange failed: their next failures are not logged again.
    std::set<std::string> failing;
};

namespace {

constexpr const char* kTag = "[AuthorizedHttpRequestService]";

std::string RouteOf(const std::string& url) {
    auto scheme = url.find("://");
    auto path = url.find('/', scheme == std::string::npos ? 0 : scheme + 3);
    if (path == std::string::npos) return url;
    return url.substr(path, url.find('?', path) - path);
}

// Logs the first failure of a route and then stays silent until the route succeeds, which removes
// it from the set and lets the next failure be logged again.
void NoteOutcome(AuthorizedHttpRequestService::State& s, const std::string& url, const be::ErrorType type,
                 const std::string& code, int status) {
    const std::string route = RouteOf(url);
    if (type == be::ErrorType::None) {
        s.failing.erase(route);
        return;
    }
    // insert reports false when the route is already in the set, so its failure has been logged.
    if (!s.failing.insert(route).second) return;
    LogWarning(s.logger, "{0} Request {1} failed: {2} (status {3}, code \"{4}\"); later failures of it are not logged",
               kTag, route, be::ErrorTypeName(type), status, code);
}

// The lambda takes unsigned char because a plain char may be signed, and bytes from 0x80 up would
// then be negative and pass as smaller than 0x20.
bool HasControl(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
}

// For a WebRequestError the body arrives in ErrorMessage, so callers pass that text here. A body
// {"error":{"code":"X"}} gives "X"; JSON of another shape gives an empty code and leaves the
// message as it was. Only a body that cannot be parsed replaces the message.
std::string DetectFromBody(be::ErrorType type, const std::string& body, std::string* message) {
    if (type != be::ErrorType::WebRequestError || body.empty()) return {};
    // With exceptions switched off, a parse error yields a discarded value, which is tested next.
    nlohmann::json parsed = nlohmann::json::parse(body, nullptr, false);
    if (parsed.is_discarded()) {
        if (message) *message = "The error answer is not JSON";
        return "Undefined";
    }
    if (!parsed.is_object()) return {};
    auto error = parsed.find("error");
    if (error == parsed.end() || !error->is_object()) return {};
    auto code = error->find("code");
    if (code == error->end() || !code->is_string()) return {};
    return code->get<std::string>();
}

be::HttpResponse<std::string> Failure(be::ErrorType type, std::string message, std::string code, int status) {
    be::HttpResponse<std::string> out(std::nullopt, type, std::move(message), std::move(code));
    out.StatusCode = status;
    return out;
}

// Performs one refresh and reports it as an ErrorInfo, with type None for success. It calls http
// directly and not Run, because Run would wait for refreshTask, which is this very refresh.
tasks::Task<ErrorInfo> RefreshToken(std::shared_ptr<AuthorizedHttpRequestService::State> s) {
    auto pair = s->user->Token();
    AuthorizedHttpRequestData data(be::AccessTokenOf(pair));
    nlohmann::ordered_json content = nlohmann::ordered_json::object();
    content["refresh_token"] = be::RefreshTokenOf(pair);
    data.AddRoute(RefreshTokenRoute).AddContent(std::move(content));
    be::HttpRequest request = s->builder->Build(data);
    ++s->refreshes;
    // The refresh serves several requests, so it gets a token of its own; a caller that cancels
    // must not stop it for the others.
    tasks::CancellationToken none;
    be::HttpResponse<nlohmann::json> answer = co_await s->http->RequestJson(std::move(request), none);
    if (answer.Ok()) {
        const nlohmann::json* payload = nullptr;
        if (answer.Response && answer.Response->is_object()) {
            auto it = answer.Response->find("data");
            if (it != answer.Response->end() && it->is_object()) payload = &*it;
        }
        std::string access, refresh;
        if (payload) {
            // A missing key gives an empty string, but a value that is not a string makes value()
            // throw, which RunRefresh turns into an Unknown error.
            access = payload->value("accessToken", std::string());
            refresh = payload->value("refreshToken", std::string());
        }
        // An empty refresh token is accepted, an empty access token is not. Control characters
        // rule out either one, since the access token travels in a request header.
        if (access.empty() || HasControl(access) || HasControl(refresh)) {
            LogWarning(s->logger, "{0} The refresh answer holds no usable token; the tokens are kept", kTag);
            co_return ErrorInfo{be::ErrorType::Unknown, "Undefined", "The refresh answer holds no usable token"};
        }
        s->userUpdate->UpdateToken(be::TokenPair::CreateTokenPair(std::move(access), std::move(refresh)));
        LogInformation(s->logger, "{0} Token refreshed", kTag);
        co_return ErrorInfo{};
    }
    std::string message = answer.ErrorMessage;
    std::string code = DetectFromBody(answer.Type, answer.ErrorMessage, &message);
    const int status = answer.StatusCode;
    // A refusal is a 4xx status other than 408 (timeout) and 429 (too many requests). So 401 ends
    // the session, while 408, 429, 503 or a lost connection keep the pair and a later request can
    // try the refresh again.
    const bool rejected = answer.Type == be::ErrorType::WebRequestError && status >= 400 && status < 500 &&
                          status != 408 && status != 429;
    if (rejected) {
        // The session cannot be renewed: drop it and log in again.
        LogWarning(s->logger, "{0} The refresh token was refused (status {1}); logging in again", kTag, status);
        // The pair is dropped before the watchdog starts, so the new login does not begin with the
        // refused tokens still in place.
        s->userUpdate->UpdateToken(nullptr);
        s->watchdog->RunAgain();
    }
    co_return ErrorInfo{answer.Type, std::move(code), std::move(message)};
}

// Runs the refresh detached from its callers and completes the source they wait on. A standard
// exception becomes an error result; if it escaped, the waiters would never be resumed.
tasks::Task<void> RunRefresh(std::shared_ptr<AuthorizedHttpRequestService::State> s,
                             tasks::TaskCompletionSource<ErrorInfo> done) {
    ErrorInfo result;
    try {
        result = co_await RefreshToken(s);
    } catch (const std::exception& e) {
        result = ErrorInfo{be::ErrorType::Unknown, "Undefined", e.what()};
    }
    // Cleared before the waiters are released, so that a request resumed by the result does not
    // find a finished refresh and wait for it again.
    s->refreshTask.reset();
    done.TrySetResult(std::move(result));
}

// Joins the running refresh or starts one; either way the caller gets the result of that single
// exchange.
tasks::Task<ErrorInfo> SharedRefresh(std::shared_ptr<AuthorizedHttpRequestService::State> s) {
    tasks::Task<ErrorInfo> running;
    if (s->refreshTask) {
        running = *s->refreshTask;
    } else {
        tasks::TaskCompletionSource<ErrorInfo> done;
        running = done.GetTask();
        // Stored before RunRefresh starts. If RunRefresh finished without suspending, storing the
        // task afterwards would undo its reset and leave a completed refresh in place for later
        // requests.
        s->refreshTask = running;
        RunRefresh(s, done).Forget();
    }
    co_return co_await running;
}

// Takes a function that builds the request, not a finished request, because the second attempt has
// to be built with the new token.
tasks::Task<be::HttpResponse<std::string>> Run(std::shared_ptr<AuthorizedHttpRequestService::State> s,
                                               be::BuildRequest build, tasks::CancellationToken token) {
    if (!s->user->IsAuthorized())
        co_return Failure(be::ErrorType::Unknown, be::NotAuthorizedUser, be::ApiJwtException, 0);
    if (s->refreshTask) {
        // Works on a copy of the task, since RunRefresh empties the optional while this coroutine
        // is suspended.
        tasks::Task<ErrorInfo> running = *s->refreshTask;
        ErrorInfo waited = co_await running;
        if (waited.Type != be::ErrorType::None) co_return Failure(waited.Type, waited.Message, waited.Code, 0);
    }
    // Remembers the token in use at build time. Nothing suspends between this read and build(), so
    // no refresh can slip in between them.
    const std::string sentWith = be::AccessTokenOf(s->user->Token());
    be::HttpRequest request = build();
    const std::string url = request.Params.Path;
    be::HttpResponse<std::string> answer = co_await s->http->Request(std::move(request), token);
    if (answer.Ok()) {
        NoteOutcome(*s, url, answer.Type, "", answer.StatusCode);
        answer.ErrorCode.clear();
        co_return answer;
    }
    std::string message = answer.ErrorMessage;
    std::string code = DetectFromBody(answer.Type, answer.ErrorMessage, &message);
    // Any other failure ends here without a retry; the message is still the raw body unless that
    // was not JSON.
    if (code != be::ApiJwtException) {
        NoteOutcome(*s, url, answer.Type, code, answer.StatusCode);
        co_return Failure(answer.Type, std::move(message), std::move(code), answer.StatusCode);
    }
    // The user may have been logged out while the request was under way, and a refresh would then
    // make no sense.
    if (!s->user->IsAuthorized())
        co_return Failure(be::ErrorType::Unknown, be::NotAuthorizedUser, be::ApiJwtException, 0);
    // Stays at type None when no refresh is needed, which leads straight to the resend. Example:
    // two requests leave with token T1 and the first one renews it to T2; when the second meets
    // its expired answer, T2 differs from T1 and it is sent again at once.
    ErrorInfo refreshed;
    // A token renewed since this request was built needs no second refresh.
    if (be::AccessTokenOf(s->user->Token()) == sentWith) refreshed = co_await SharedRefresh(s);
    if (refreshed.Type != be::ErrorType::None) {
        NoteOutcome(*s, url, refreshed.Type, refreshed.Code, 0);
        co_return Failure(refreshed.Type, refreshed.Message, refreshed.Code, 0);
    }
    // Checked again because the refresh suspended this coroutine and the login state may have
    // changed meanwhile.
    if (!s->user->IsAuthorized())
        co_return Failure(be::ErrorType::Unknown, be::NotAuthorizedUser, be::ApiJwtException, 0);
    be::HttpRequest again = build();
    // The last attempt: whatever it brings goes to the caller, so a backend that keeps rejecting
    // tokens cannot cause a loop.
    be::HttpResponse<std::string> resent = co_await s->http->Request(std::move(again), token);
    NoteOutcome(*s, url, resent.Type, resent.ErrorCode, resent.StatusCode);
    if (resent.Ok()) resent.ErrorCode.clear();
    co_return resent;
}

}  // namespace

std::string DetectErrorCode(const be::HttpResponse<std::string>& response, std::string* message) {
    return DetectFromBody(response.Type, response.ErrorMessage, message);
}

AuthorizedHttpRequestService::AuthorizedHttpRequestService(std::shared_ptr<be::IHttpRequestService> httpRequestService,
                                                           std::shared_ptr<AuthorizedRequestBuilder> requestBuilder,
                                                           std::shared_ptr<be::IUserService> userService,
                                                           std::shared_ptr<be::IUserUpdateService> userUpdateService,
                                                           std::shared_ptr<be::ILoginWatchdog> loginWatchdog)
    : _state(std::make_shared<State>()) {
    _state->http = std::move(httpRequestService);
    _state->builder = std::move(requestBuilder);
    _state->user = std::move(userService);
    _state->userUpdate = std::move(userUpdateService);
    _state->watchdog = std::move(loginWatchdog);
    _state->logger = foundation::logging::LogManager::GetLogger("AuthorizedHttpRequestService");
}

int AuthorizedHttpRequestService::RefreshCount() const { return _state->refreshes; }

tasks::Task<be::HttpResponse<std::string>> AuthorizedHttpRequestService::Request(be::BuildRequest buildRequest,
                                                                                 tasks::CancellationToken token) {
    return Run(_state, std::move(buildRequest), std::move(token));
}

tasks::Task<be::HttpResponse<nlohmann::json>> AuthorizedHttpRequestService::RequestData(
    be::BuildRequest buildRequest, tasks::CancellationToken token) {
    // Copied before the first suspension; nothing after it uses the service object.
    auto state = _state;
    be::HttpResponse<std::string> raw = co_await Run(state, std::move(buildRequest), std::move(token));
    be::HttpResponse<nlohmann::json> out;
    out.Type = raw.Type;
    out.ErrorMessage = raw.ErrorMessage;
    out.ErrorCode = raw.ErrorCode;
    out.StatusCode = raw.StatusCode;
    if (!raw.Ok()) co_return out;
    // An empty body counts as success and gives a JSON null.
    if (!raw.Response || raw.Response->empty()) {
        out.Response = nlohmann::json();
        co_return out;
    }
    nlohmann::json envelope = nlohmann::json::parse(*raw.Response, nullptr, false);
    // The exchange succeeded but its body is unusable, so the type changes to Unknown while the
    // status code of the answer stays.
    if (envelope.is_discarded() || !envelope.is_object()) {
        out.Type = be::ErrorType::Unknown;
        out.ErrorMessage = "The answer is not a JSON envelope";
        co_return out;
    }
    auto data = envelope.find("data");
    // An envelope without "data" is still a success with a JSON null, so callers must check the
    // value before reading members.
    out.Response = data != envelope.end() ? *data : nlohmann::json();
    co_return out;
}

}  // namespace tessaline::services::backend::auth
