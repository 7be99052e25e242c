/*
 * Sends requests with libcurl and repeats failed attempts under the request's own retry policy.
 * Send runs the loop: Attempt carries out one exchange and yields its outcome, Retryable sorts the
 * outcome, and the policy decides whether and when to go on. RequestJson passes the final text
 * answer through ParseJsonResponse, which AndroidHttpService uses too. The requests of one service
 * share a single CurlMultiClient.
 */
#include "services/backend/http/http_service.hpp"

#include "engine/core/exceptions.hpp"
#include "engine/tasks/scheduler.hpp"
#include "platform/net/curl_clients.hpp"

namespace tessaline::services::backend::http {

namespace tasks = engine::tasks;
namespace be = app::ports::backend;
using platform::net::CurlMultiClient;
using platform::net::HttpOutcome;
using platform::net::TransferResult;

namespace {

platform::net::HttpExchange ExchangeOf(const be::HttpRequest& request) {
    platform::net::HttpExchange exchange;
    exchange.method = be::RequestMethodName(request.Params.Method);
    exchange.url = request.Params.Path;
    exchange.body = request.Params.Content;
    exchange.timeoutSeconds = request.Params.Timeout;
    for (const auto& header : request.Params.Header) exchange.headers.emplace_back(header.Key, header.Value);
    return exchange;
}

// A completed 503 or 429 may be repeated, a 404 may not. Results other than the three named here
// are final.
bool Retryable(const HttpOutcome& outcome) {
    switch (outcome.result) {
        case TransferResult::ConnectionError:
        case TransferResult::TimedOut:
            return true;
        case TransferResult::Completed:
            return outcome.statusCode >= 500 || outcome.statusCode == 429;
        default:
            return false;
    }
}

std::string CodeText(int status) { return status > 0 ? std::to_string(status) : std::string(); }

be::HttpResponse<std::string> Canceled() {
    return {std::nullopt, be::ErrorType::RequestCanceled, "The operation was canceled.", ""};
}

// One attempt; nullopt when cancelled.
tasks::Task<std::optional<HttpOutcome>> Attempt(std::shared_ptr<CurlMultiClient> client, be::HttpRequest request,
                                                tasks::CancellationToken token) {
    const CurlMultiClient::Id id = client->Start(ExchangeOf(request));
    // The raw pointer stays valid because the client parameter lives in this coroutine's frame for
    // as long as the wait.
    CurlMultiClient* raw = client.get();
    // The condition itself polls the client, so waiting on it is also what moves the transfer on.
    std::function<bool()> done = [raw, id] {
        raw->Poll();
        return raw->IsDone(id);
    };
    // Polls once before waiting: an exchange that is already done costs no frame.
    if (!done()) {
        try {
            co_await tasks::WaitUntil(std::move(done), token);
        } catch (const engine::OperationCanceledException&) {
            // Without the abort the transfer would stay with the client although nobody takes its
            // outcome.
            client->Abort(id);
            co_return std::nullopt;
        }
    }
    co_return client->Take(id);
}

tasks::Task<be::HttpResponse<std::string>> Send(std::shared_ptr<CurlMultiClient> client, be::HttpRequest request,
                                                tasks::CancellationToken token) {
    // A request cancelled beforehand starts no transfer.
    if (token.IsCancellationRequested()) co_return Canceled();
    // Counts the retries made so far and is the index the policy is asked with. A policy that
    // allows two retries is asked with 0, 1 and 2, which gives at most three attempts.
    int retries = 0;
    for (;;) {
        // The request is passed as a copy, since a later attempt needs it intact.
        std::optional<HttpOutcome> outcome = co_await Attempt(client, request, token);
        if (!outcome) co_return Canceled();
        if (outcome->result == TransferResult::Completed && outcome->statusCode >= 200 && outcome->statusCode < 300) {
            // ErrorCode stays empty on success, whereas AndroidHttpService fills it with the
            // status text.
            be::HttpResponse<std::string> ok(std::move(outcome->body), be::ErrorType::None, "", "");
            ok.StatusCode = outcome->statusCode;
            co_return ok;
        }
        if (outcome->result == TransferResult::Refused || outcome->result == TransferResult::Aborted)
            co_return be::HttpResponse<std::string>(std::nullopt, be::ErrorType::Unknown, outcome->errorText, "");
        std::string message = outcome->body.empty() ? outcome->errorText : outcome->body;
        int delay = 0;
        // The policy is asked only for a repeatable outcome and only if there is one; without a
        // policy the first failure is final. RetryAvailable also fills in delay.
        const bool available =
            Retryable(*outcome) && request.RetryService && request.RetryService->RetryAvailable(retries, delay);
        if (!available) {
            be::HttpResponse<std::string> failed(std::nullopt, be::ErrorType::WebRequestError, std::move(message),
                                                 CodeText(outcome->statusCode));
            failed.StatusCode = outcome->statusCode;
            co_return failed;
        }
        request.RetryService->OnRetryStarted(retries, delay);
        try {
            co_await tasks::Delay(delay, token, tasks::DelayType::Unscaled);
        } catch (const engine::OperationCanceledException&) {
            co_return Canceled();
        }
        ++retries;
    }
}

}  // namespace

be::HttpResponse<nlohmann::json> ParseJsonResponse(const be::HttpResponse<std::string>& raw) {
    be::HttpResponse<nlohmann::json> out;
    out.StatusCode = raw.StatusCode;
    out.ErrorCode = raw.ErrorCode;
    if (!raw.Ok()) {
        out.Type = raw.Type;
        out.ErrorMessage = raw.ErrorMessage;
        return out;
    }
    if (!raw.Response || raw.Response->empty()) {
        // An empty body is a success holding JSON null, so Response is set and callers need not
        // tell it from a literal null.
        out.Response = nlohmann::json();
        return out;
    }
    // The last argument turns parser exceptions off; bad input gives a discarded value instead.
    // The failure made from it keeps the raw StatusCode, so type Unknown can appear together with
    // status 200.
    nlohmann::json parsed = nlohmann::json::parse(*raw.Response, nullptr, false);
    if (parsed.is_discarded()) {
        out.Type = be::ErrorType::Unknown;
        out.ErrorMessage = "The answer is not JSON";
        return out;
    }
    out.Response = std::move(parsed);
    return out;
}

HttpService::HttpService() : _client(std::make_shared<CurlMultiClient>()) {}
HttpService::~HttpService() = default;

tasks::Task<be::HttpResponse<std::string>> HttpService::Request(be::HttpRequest request,
                                                                tasks::CancellationToken token) {
    return Send(_client, std::move(request), std::move(token));
}

tasks::Task<be::HttpResponse<nlohmann::json>> HttpService::RequestJson(be::HttpRequest request,
                                                                       tasks::CancellationToken token) {
    // Copied before the await, so the client outlives this service if it is destroyed during the
    // request.
    auto client = _client;
    be::HttpResponse<std::string> raw = co_await Send(client, std::move(request), std::move(token));
    co_return ParseJsonResponse(raw);
}

}  // namespace tessaline::services::backend::http
