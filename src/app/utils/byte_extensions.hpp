#pragma once
// Raw DEFLATE (RFC 1951, no zlib or gzip wrapper) at the fastest level.
#include <cstdint>
#include <span>
#include <vector>

namespace tessaline::app::utils {

class ByteExtensions {
public:
    static std::vector<std::uint8_t> Compressed(std::span<const std::uint8_t> bytes);
    // Invalid or truncated data throws engine::FormatException.
    static std::vector<std::uint8_t> Decompressed(std::span<const std::uint8_t> bytes);
};

}  // namespace tessaline::app::utils
