#pragma once
// The request model of the backend client: what a sender executes and what every backend call answers. Served by
// the backend module (src/services/backend/http).
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tessaline::app::ports::backend {

// Passed to a sender by the enumerator's name ("Post", "Get", ...).
enum class RequestMethod { Post = 0, Get = 1, Put = 2, Delete = 3, Patch = 4 };
const char* RequestMethodName(RequestMethod method);

// None is success; every other value a failure. NoResponseError only comes from the native library.
enum class ErrorType {
    None = 0,
    RequestParseError = 1,
    RequestCanceled = 2,
    NoResponseError = 3,
    WebRequestError = 4,
    Unknown = 5
};
const char* ErrorTypeName(ErrorType type);

// Whether another attempt may be made, and after how many milliseconds. RetryAvailable is a query (the native
// sender reads the whole delay list with it); a sender that really starts retry n says so with OnRetryStarted.
class IRequestRetryService {
public:
    virtual ~IRequestRetryService() = default;
    virtual bool RetryAvailable(int retryNum, int& retryDelayMs) = 0;
    virtual void OnRetryStarted(int retryNum, int retryDelayMs) {}
};

// The list-based policy: retry n is available iff n < the list's length, with the n-th delay.
class RequestRetryService : public IRequestRetryService {
public:
    explicit RequestRetryService(std::vector<int> retries) : _retries(std::move(retries)) {}
    bool RetryAvailable(int retryNum, int& retryDelayMs) override {
        if (retryNum >= 0 && retryNum < static_cast<int>(_retries.size())) {
            retryDelayMs = _retries[static_cast<std::size_t>(retryNum)];
            return true;
        }
        retryDelayMs = 0;
        return false;
    }
    const std::vector<int>& Retries() const { return _retries; }

private:
    std::vector<int> _retries;
};

struct Header {
    std::string Key;
    std::string Value;
};

using HeaderList = std::vector<Header>;

struct RequestParams {
    std::string Path;     // the full URL, query included
    std::string Content;  // empty: no body
    int Timeout = 60;     // seconds
    RequestMethod Method = RequestMethod::Post;
    HeaderList Header;
};

struct HttpRequest {
    RequestParams Params;
    std::shared_ptr<IRequestRetryService> RetryService;
};

// Response is empty on failure. ErrorCode: the HTTP status in decimal, or empty when none is known.
template <class TResponse>
struct HttpResponse {
    HttpResponse() = default;
    HttpResponse(std::optional<TResponse> response, ErrorType errorType, std::string errorMessage,
                 std::string errorCode)
        : Response(std::move(response)),
          Type(errorType),
          ErrorMessage(std::move(errorMessage)),
          ErrorCode(std::move(errorCode)) {}
    std::optional<TResponse> Response;
    ErrorType Type = ErrorType::None;
    std::string ErrorMessage;
    std::string ErrorCode;
    // The HTTP status of the last answer, 0 when none came (kept through the signed layer, whose ErrorCode may
    // be the backend's error code instead).
    int StatusCode = 0;
    bool Ok() const { return Type == ErrorType::None; }
};

inline const char* RequestMethodName(RequestMethod method) {
    switch (method) {
        case RequestMethod::Post:
            return "Post";
        case RequestMethod::Get:
            return "Get";
        case RequestMethod::Put:
            return "Put";
        case RequestMethod::Delete:
            return "Delete";
        case RequestMethod::Patch:
            return "Patch";
    }
    return "Post";
}

inline const char* ErrorTypeName(ErrorType type) {
    switch (type) {
        case ErrorType::None:
            return "None";
        case ErrorType::RequestParseError:
            return "RequestParseError";
        case ErrorType::RequestCanceled:
            return "RequestCanceled";
        case ErrorType::NoResponseError:
            return "NoResponseError";
        case ErrorType::WebRequestError:
            return "WebRequestError";
        case ErrorType::Unknown:
            return "Unknown";
    }
    return "Unknown";
}

}  // namespace tessaline::app::ports::backend
