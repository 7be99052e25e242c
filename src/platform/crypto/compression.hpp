#pragma once
// zlib compression. Raw DEFLATE (RFC 1951, no header) and gzip (RFC 1952). Failures, such as corrupt or
// truncated input, are nullopt and logged; nothing throws. Safe on any thread.
#include <optional>
#include <string>
#include <string_view>

namespace tessaline::platform::crypto {

// level: 0 (store) to 9; 1 is the fastest, -1 zlib's default.
std::optional<std::string> Deflate(std::string_view data, int level = 1);
std::optional<std::string> Inflate(std::string_view compressed);

std::optional<std::string> Gzip(std::string_view data, int level = -1);
// Accepts one gzip member (trailing bytes after it are an error).
std::optional<std::string> Gunzip(std::string_view compressed);

}  // namespace tessaline::platform::crypto
