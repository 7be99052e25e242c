#pragma once
// Building signed backend requests (served by the backend module, src/services/backend/auth): a request
// description (route, the request's own fields, method, time-out, retry policy, headers with the access token)
// becomes the HttpRequest that IAuthorizedHttpRequestService sends. The builder adds "ts", signs the body and
// fills in the server URL and the game end point. Main thread.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/ports/backend/http_records.hpp"

namespace tessaline::app::ports::backend {

inline constexpr const char* HeaderApiKey = "X-API-KEY";
inline constexpr const char* HeaderAcceptEncoding = "accept-encoding";

// A request description; Content holds the request's own fields (the builder adds "ts" in front).
struct AuthorizedHttpRequestData {
    static constexpr int InternalTimeoutSeconds = 5;
    explicit AuthorizedHttpRequestData(const std::string& accessToken)
        : Header{{HeaderApiKey, accessToken}, {HeaderAcceptEncoding, "gzip"}},
          RetryService(std::make_shared<RequestRetryService>(std::vector<int>{3000, 10000})) {}

    std::string Route;
    std::optional<nlohmann::ordered_json> Content;
    RequestMethod Method = RequestMethod::Post;
    HeaderList Header;
    int TimeoutSeconds = InternalTimeoutSeconds;
    std::shared_ptr<IRequestRetryService> RetryService;

    AuthorizedHttpRequestData& AddRoute(std::string route) {
        Route = std::move(route);
        return *this;
    }
    AuthorizedHttpRequestData& AddContent(nlohmann::ordered_json content) {
        Content = std::move(content);
        return *this;
    }
    AuthorizedHttpRequestData& AddRequestMethod(RequestMethod method) {
        Method = method;
        return *this;
    }
    AuthorizedHttpRequestData& AddTimeoutSeconds(int seconds) {
        TimeoutSeconds = seconds;
        return *this;
    }
    AuthorizedHttpRequestData& AddRetryService(std::shared_ptr<IRequestRetryService> policy) {
        RetryService = std::move(policy);
        return *this;
    }
};

class IAuthorizedRequestBuilder {
public:
    virtual ~IAuthorizedRequestBuilder() = default;
    // A fresh request (a new "ts" and signature) each call.
    virtual HttpRequest Build(const AuthorizedHttpRequestData& data) const = 0;
};

}  // namespace tessaline::app::ports::backend
