#pragma once
// Stand-in for the maker's native HTTP library (the Java class HttpSender and its callback interface HttpCallback),
// over libcurl on a worker thread of its own.
//
// sendHttpRequest returns at once. The library makes at most `retriesLength` retries, waiting the given delay
// before each, after a connection failure, a time-out, a 5xx or a 429; any other answer is final. It then calls
// handleNativeHttpResponseData exactly once, on its worker thread, with the body (also for an error status), the
// error type in the HTTP layer's numbering (0 a completed exchange, 3 a time-out, 4 a connection failure or a
// status of 400 and above, 5 an exchange it would not send), a message and the status code (0 when none).
// Headers arrive joined as "key,value,key,value" and are split back into pairs. Destroying the sender answers the
// requests still open (error type 5) and joins the worker without waiting for a server.
#include <memory>
#include <string>
#include <vector>

namespace tessaline::platform::net {
class CurlWorkerClient;
}

namespace tessaline::platform::sdk::native_http {

class HttpCallback {
public:
    virtual ~HttpCallback() = default;
    // Worker thread.
    virtual void handleNativeHttpResponseData(int taskId, std::string responseString, int errorType,
                                              std::string errorMessage, int errorCode) = 0;
};

class HttpSender {
public:
    explicit HttpSender(bool verboseLogging);
    ~HttpSender();
    HttpSender(const HttpSender&) = delete;
    HttpSender& operator=(const HttpSender&) = delete;

    // Any thread.
    void sendHttpRequest(int requestId, std::string path, std::string requestMethod, std::string jsonBody,
                         int connectionTimeoutSeconds, const std::vector<int>& retryDelays, int retriesLength,
                         std::string headers, std::shared_ptr<HttpCallback> callback);

private:
    bool verbose_;
    std::unique_ptr<net::CurlWorkerClient> client_;
};

}  // namespace tessaline::platform::sdk::native_http
