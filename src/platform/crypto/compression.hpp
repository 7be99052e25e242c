#pragma once
// zlib compression. Raw DEFLATE (RFC 1951, no header) and gzip (RFC 1952). Failures, such as corrupt or
// truncated input or output beyond the cap, are nullopt and logged; nothing throws. Safe on any thread.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tessaline::platform::crypto {

// level: 0 (store) to 9; 1 is the fastest, -1 zlib's default.
// Output cap of a decompression when the caller names none. Stored data is small; a stream that inflates past
// its cap (a "zip bomb", or damage) is refused before the memory is spent.
inline constexpr std::size_t kDefaultMaxInflatedBytes = std::size_t{8} << 20;

std::optional<std::string> Deflate(std::string_view data, int level = 1);
// maxOutput: the most bytes the stream may inflate to; a longer one is an error.
std::optional<std::string> Inflate(std::string_view compressed, std::size_t maxOutput = kDefaultMaxInflatedBytes);

std::optional<std::string> Gzip(std::string_view data, int level = -1);
// Accepts one gzip member (trailing bytes after it are an error).
std::optional<std::string> Gunzip(std::string_view compressed, std::size_t maxOutput = kDefaultMaxInflatedBytes);

}  // namespace tessaline::platform::crypto
