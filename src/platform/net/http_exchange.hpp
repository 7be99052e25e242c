#pragma once
// One HTTP attempt over libcurl, and what came back. TLS peers and host names are always verified; plain http is
// refused unless the host is a loopback address; redirects are not followed. A header value holding CR, LF or
// another control character refuses the whole exchange. The header "accept-encoding" is not sent as written: it
// becomes libcurl's accepted encodings, so a compressed answer is decoded before it is handed back.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tessaline::platform::net {

struct HttpExchange {
    std::string method;  // "Post", "Get", "Put", "Delete", "Patch" (any case)
    std::string url;
    std::string body;  // empty: no body
    std::vector<std::pair<std::string, std::string>> headers;
    int timeoutSeconds = 5;  // whole exchange; below 1 counts as 1
};

enum class TransferResult {
    Completed,        // an HTTP answer arrived (any status)
    ConnectionError,  // no connection, reset, DNS, TLS
    TimedOut,         // the time-out passed before a whole answer
    Refused,          // not sent: the exchange broke a rule above
    Aborted,          // cancelled or shut down
};

struct HttpOutcome {
    TransferResult result = TransferResult::Aborted;
    int statusCode = 0;  // 0 when no answer
    std::string body;
    std::string errorText;  // empty for a completed exchange
};

// The reason an exchange may not be sent, or nullopt.
std::optional<std::string> CheckExchange(const HttpExchange& exchange);
// Whether the URL's host is 127.0.0.0/8, ::1 or "localhost".
bool IsLoopbackUrl(const std::string& url);

}  // namespace tessaline::platform::net
