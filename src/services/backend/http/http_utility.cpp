/*
 * Turns headers and the retry policy into the flat forms the native library takes, and masks
 * tokens in log texts.
 */
#include "services/backend/http/http_utility.hpp"

#include <array>
#include <regex>

namespace tessaline::services::backend::http {

std::string CombineHeaders(const std::vector<app::ports::backend::Header>& headers) {
    std::string joined;
    for (const auto& header : headers) {
        if (header.Key.empty()) continue;
        joined += header.Key;
        joined += ',';
        joined += header.Value;
        joined += ',';
    }
    // Drops the last comma: A=1 and B=2 give "A,1,B,2". An empty value keeps its place, so A= and
    // B=2 give "A,,B,2".
    if (!joined.empty()) joined.pop_back();
    return joined;
}

std::vector<int> GetRetries(const app::ports::backend::HttpRequest& request) {
    std::vector<int> delays;
    if (!request.RetryService) return delays;
    constexpr int kMaxRetries = 16;
    for (int n = 0; n < kMaxRetries; ++n) {
        int delay = 0;
        if (!request.RetryService->RetryAvailable(n, delay)) break;
        delays.push_back(delay);
    }
    return delays;
}

std::string RedactForLog(const std::string& text) {
    // Group 1 holds the key and the opening quote, which the replacement puts back.
    static const std::regex keys(
        R"re(("(?:accessToken|refreshToken|refresh_token|installation_token|facebook_access_token|X-API-KEY)"\s*:\s*")([^"\\]|\\.)*")re");
    return std::regex_replace(text, keys, "$1***\"");
}

}  // namespace tessaline::services::backend::http
