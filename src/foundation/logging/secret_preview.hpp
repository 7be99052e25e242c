#pragma once
// What a log may show of a token, secret or advertising id: at most its first 4 characters (never more than
// half of it), followed by "***"; "" for an empty value.
//   LogInformation(logger, "{0} Token updated: {1}", LogTag, SecretPreview(token));
#include <algorithm>
#include <string>
#include <string_view>

namespace tessaline::foundation::logging {

inline std::string SecretPreview(std::string_view secret) {
    if (secret.empty()) return {};
    size_t shown = std::min<size_t>(4, secret.size() / 2);
    return std::string(secret.substr(0, shown)) + "***";
}

}  // namespace tessaline::foundation::logging
