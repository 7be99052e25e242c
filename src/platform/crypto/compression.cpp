/*
 * Compresses and inflates whole buffers in memory with zlib. The four public functions differ only
 * in the window setting and the log label they pass to two shared helpers. Compress() works in a
 * single call on a buffer sized for the worst case, while Decompress() goes through a fixed buffer
 * piece by piece, so that the cap is tested before the output grows.
 */
#include "platform/crypto/compression.hpp"

#include <zlib.h>

#include <limits>
#include <new>

#include <spdlog/spdlog.h>

namespace tessaline::platform::crypto {

namespace {

// A negative value makes zlib read and write bare DEFLATE data; 15 is the base-2 logarithm of the
// 32 KiB window.
constexpr int kRawWindow = -15;
// 15 for the window plus 16, which selects the gzip header and trailer.
constexpr int kGzipWindow = 31;

std::optional<std::string> Compress(std::string_view data, int level, int windowBits, const char* what) {
    z_stream zs{};
    if (deflateInit2(&zs, level, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        spdlog::error("{} compression: cannot start (level {})", what, level);
        return std::nullopt;
    }
    std::string out;
    // deflateBound is an upper limit for this stream's settings, so one deflate call with Z_FINISH
    // has room to complete. The string is cut to the real length at the end.
    out.resize(deflateBound(&zs, static_cast<uLong>(data.size())));
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    int rc = deflate(&zs, Z_FINISH);
    const auto produced = zs.total_out;
    deflateEnd(&zs);
    if (rc != Z_STREAM_END) {
        spdlog::error("{} compression failed ({})", what, rc);
        return std::nullopt;
    }
    out.resize(produced);
    return out;
}

std::optional<std::string> Decompress(std::string_view data, std::size_t maxOutput, int windowBits, const char* what) {
    // avail_in is a uInt, so a longer input would be cut short by the cast below.
    if (data.size() > std::numeric_limits<uInt>::max()) {
        spdlog::error("{} data of {} bytes is too large to decompress", what, data.size());
        return std::nullopt;
    }
    z_stream zs{};
    if (inflateInit2(&zs, windowBits) != Z_OK) {
        spdlog::error("{} decompression: cannot start", what);
        return std::nullopt;
    }
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    std::string out;
    char buffer[65536];
    int rc = Z_OK;
    bool overCap = false;
    bool outOfMemory = false;
    try {
        // Truncated input cannot loop for ever: once the input is used up, a call that makes no
        // progress returns Z_BUF_ERROR.
        while (rc == Z_OK) {
            zs.next_out = reinterpret_cast<Bytef*>(buffer);
            zs.avail_out = sizeof buffer;
            rc = inflate(&zs, Z_NO_FLUSH);
            const std::size_t produced = sizeof buffer - zs.avail_out;
            // out never exceeds the cap, so the subtraction cannot wrap. With a cap of 100000 and
            // 65536 bytes stored, 34464 more are accepted and 34465 are refused.
            if (produced > maxOutput - out.size()) {
                overCap = true;
                break;
            }
            out.append(buffer, produced);
            if (rc == Z_BUF_ERROR && zs.avail_in == 0) break;  // input ended before the stream did
        }
    } catch (const std::bad_alloc&) {
        // Caught here so that inflateEnd still runs.
        outOfMemory = true;
    }
    const bool trailing = zs.avail_in != 0;
    const char* message = zs.msg;
    const std::string reason = message ? message : "unexpected end";
    inflateEnd(&zs);
    // Both flags are tested before rc, which may already be Z_STREAM_END when the last piece
    // breaks the cap or cannot be stored.
    if (overCap) {
        spdlog::error("{} data inflates past its limit of {} bytes", what, maxOutput);
        return std::nullopt;
    }
    if (outOfMemory) {
        spdlog::error("{} data: out of memory after {} bytes", what, out.size());
        return std::nullopt;
    }
    if (rc != Z_STREAM_END) {
        spdlog::error("{} data is corrupt or truncated: {}", what, reason);
        return std::nullopt;
    }
    // inflate stops at the end of the first stream, so a second gzip member also counts as
    // trailing bytes.
    if (trailing) {
        spdlog::error("{} data has trailing bytes after the stream", what);
        return std::nullopt;
    }
    return out;
}

}  // namespace

std::optional<std::string> Deflate(std::string_view data, int level) {
    return Compress(data, level, kRawWindow, "Deflate");
}
std::optional<std::string> Inflate(std::string_view compressed, std::size_t maxOutput) {
    return Decompress(compressed, maxOutput, kRawWindow, "Deflate");
}
std::optional<std::string> Gzip(std::string_view data, int level) { return Compress(data, level, kGzipWindow, "Gzip"); }
std::optional<std::string> Gunzip(std::string_view compressed, std::size_t maxOutput) {
    return Decompress(compressed, maxOutput, kGzipWindow, "Gzip");
}

}  // namespace tessaline::platform::crypto
