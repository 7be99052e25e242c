/*
 * Sends a request through a curl worker client, repeats it after a transient failure and hands one
 * final answer to the callback. sendHttpRequest packs the request into a shared Attempts object;
 * its Send gives the exchange to the client, and its OnOutcome either sends again or calls back.
 * Between attempts the object lives only through the lambda handed to the client, so the caller
 * has nothing to keep.
 */
#include "platform/sdk/native_http/http_sender.hpp"

#include <algorithm>
#include <chrono>

#include "platform/net/curl_clients.hpp"

namespace tessaline::platform::sdk::native_http {

namespace {

constexpr int kNone = 0;
constexpr int kNoResponseError = 3;
constexpr int kWebRequestError = 4;
constexpr int kUnknown = 5;

// Pairs the comma-separated parts in order, keeping empty ones. "A,1,B" gives (A, 1) and (B,
// empty), since a key left without a partner gets an empty value; empty text gives no pairs.
std::vector<std::pair<std::string, std::string>> SplitHeaders(const std::string& joined) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    if (!joined.empty()) {
        for (;;) {
            const auto comma = joined.find(',', start);
            parts.push_back(joined.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
    }
    std::vector<std::pair<std::string, std::string>> headers;
    // Compared as i + 1, because parts.size() - 1 would wrap to a huge unsigned number for an
    // empty list.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) headers.emplace_back(parts[i], parts[i + 1]);
    if (parts.size() % 2 == 1) headers.emplace_back(parts.back(), "");
    return headers;
}

bool Retryable(const net::HttpOutcome& outcome) {
    switch (outcome.result) {
        case net::TransferResult::ConnectionError:
        case net::TransferResult::TimedOut:
            return true;
        case net::TransferResult::Completed:
            return outcome.statusCode >= 500 || outcome.statusCode == 429;
        default:
            return false;
    }
}

// One request with its remaining retries; re-sent through the worker after each retryable failure.
struct Attempts : std::enable_shared_from_this<Attempts> {
    int id = 0;
    net::HttpExchange exchange;
    std::vector<int> delays;
    int retriesLeft = 0;
    int retryIndex = 0;
    std::shared_ptr<HttpCallback> callback;
    // Not owned; it belongs to the HttpSender that made this object.
    net::CurlWorkerClient* client = nullptr;

    void Send(std::chrono::milliseconds delay) {
        auto self = shared_from_this();
        client->Send(
            exchange, [self](net::HttpOutcome outcome) { self->OnOutcome(std::move(outcome)); }, delay);
    }

    void OnOutcome(net::HttpOutcome outcome) {
        if (Retryable(outcome) && retriesLeft > 0) {
            --retriesLeft;
            // With delays {500, 2000} the first retry waits 500 ms and the second 2000 ms; a
            // negative entry means no wait.
            const int delay = retryIndex < static_cast<int>(delays.size()) ? std::max(0, delays[retryIndex]) : 0;
            ++retryIndex;
            Send(std::chrono::milliseconds(delay));
            return;
        }
        int type = kNone;
        std::string message;
        // Reached with a final answer or with the retries used up, so a last 503 arrives as type 4
        // with "HTTP 503".
        switch (outcome.result) {
            case net::TransferResult::Completed:
                type = outcome.statusCode >= 400 ? kWebRequestError : kNone;
                if (type != kNone) message = "HTTP " + std::to_string(outcome.statusCode);
                break;
            case net::TransferResult::TimedOut:
                type = kNoResponseError;
                message = outcome.errorText;
                break;
            case net::TransferResult::ConnectionError:
                type = kWebRequestError;
                message = outcome.errorText;
                break;
            default:
                type = kUnknown;
                message = outcome.errorText;
                break;
        }
        if (callback)
            callback->handleNativeHttpResponseData(id, std::move(outcome.body), type, message, outcome.statusCode);
    }
};

}  // namespace

HttpSender::HttpSender(bool verboseLogging)
    : verbose_(verboseLogging), client_(std::make_unique<net::CurlWorkerClient>()) {}

// Defined here because unique_ptr needs the complete client type, which the header only declares.
HttpSender::~HttpSender() { client_->Shutdown(); }

void HttpSender::sendHttpRequest(int requestId, std::string path, std::string requestMethod, std::string jsonBody,
                                 int connectionTimeoutSeconds, const std::vector<int>& retryDelays, int retriesLength,
                                 std::string headers, std::shared_ptr<HttpCallback> callback) {
    auto attempts = std::make_shared<Attempts>();
    attempts->id = requestId;
    attempts->exchange.method = std::move(requestMethod);
    attempts->exchange.url = std::move(path);
    attempts->exchange.body = std::move(jsonBody);
    attempts->exchange.timeoutSeconds = connectionTimeoutSeconds;
    attempts->exchange.headers = SplitHeaders(headers);
    // Each retry needs its own delay, so the count is held between 0 and the list's length: 5
    // retries with two delays become 2.
    const int count = std::clamp(retriesLength, 0, static_cast<int>(retryDelays.size()));
    attempts->delays.assign(retryDelays.begin(), retryDelays.begin() + count);
    attempts->retriesLeft = count;
    attempts->callback = std::move(callback);
    attempts->client = client_.get();
    attempts->Send(std::chrono::milliseconds{0});
}

}  // namespace tessaline::platform::sdk::native_http
