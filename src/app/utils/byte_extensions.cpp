/*
 * Adapts byte buffers to the string-based compression functions and turns a missing result into an
 * exception.
 */
#include "app/utils/byte_extensions.hpp"

#include <string_view>

#include "engine/core/exceptions.hpp"
#include "platform/crypto/compression.hpp"

namespace tessaline::app::utils {

namespace {
std::string_view AsText(std::span<const std::uint8_t> bytes) {
    // No copy is made, so the bytes must outlive the view; the explicit length keeps zero bytes
    // inside the data.
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}
std::vector<std::uint8_t> AsBytes(const std::string& text) { return {text.begin(), text.end()}; }
}  // namespace

std::vector<std::uint8_t> ByteExtensions::Compressed(std::span<const std::uint8_t> bytes) {
    auto out = platform::crypto::Deflate(AsText(bytes), 1);
    if (!out) throw engine::InvalidOperationException("DEFLATE compression failed");
    return AsBytes(*out);
}

std::vector<std::uint8_t> ByteExtensions::Decompressed(std::span<const std::uint8_t> bytes) {
    auto out = platform::crypto::Inflate(AsText(bytes));
    // Tests for a missing result, not an empty one: data that inflates to nothing returns an empty
    // vector.
    if (!out) throw engine::FormatException("The archive entry was compressed using an unsupported or invalid method.");
    return AsBytes(*out);
}

}  // namespace tessaline::app::utils
