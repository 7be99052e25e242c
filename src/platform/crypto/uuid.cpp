/*
 * Parses, prints and generates UUIDs as 16 bytes in the order of their text. Name-based ones hash
 * the namespace and the name, so equal input gives an equal result; random ones start from
 * SecureRandomBytes(). Both kinds then overwrite the version and variant bits, which must come
 * after the bytes are filled.
 */
#include "platform/crypto/uuid.hpp"

#include <sys/random.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <vector>

#include "engine/core/exceptions.hpp"
#include "platform/crypto/digest.hpp"

namespace tessaline::platform::crypto {

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Takes a literal of 36 characters plus its terminator, which is left out of the view. The result
// is dereferenced unchecked, so the literal must be a valid UUID.
Uuid FromText(const char (&text)[37]) { return *Uuid::Parse(std::string_view(text, 36)); }

}  // namespace

std::optional<Uuid> Uuid::Parse(std::string_view text) {
    // Braces count only as a pair around exactly 36 characters.
    if (text.size() == 38 && text.front() == '{' && text.back() == '}') text = text.substr(1, 36);
    if (text.size() != 36) return std::nullopt;
    Bytes bytes{};
    std::size_t out = 0;
    for (std::size_t i = 0; i < text.size();) {
        // The groups have 8, 4, 4, 4 and 12 digits, all even, so stepping by two lands exactly on
        // these positions. The last pair is at 34 and 35, which keeps text[i + 1] in range and
        // yields 16 bytes.
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (text[i] != '-') return std::nullopt;
            ++i;
            continue;
        }
        int hi = HexValue(text[i]);
        int lo = HexValue(text[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        bytes[out++] = static_cast<std::uint8_t>(hi << 4 | lo);
        i += 2;
    }
    return Uuid(bytes);
}

std::string Uuid::ToString() const {
    std::string hex = ToHex(_bytes, HexCase::Lower);
    return hex.substr(0, 8) + '-' + hex.substr(8, 4) + '-' + hex.substr(12, 4) + '-' + hex.substr(16, 4) + '-' +
           hex.substr(20);
}

Uuid Uuid::NameBased(const Uuid& namespaceId, std::span<const std::uint8_t> name, int version) {
    if (version != 3 && version != 5) {
        throw engine::ArgumentOutOfRangeException("version must be either 3 or 5.");
    }
    // The namespace goes in as its 16 raw bytes, not as text, followed directly by the name.
    std::vector<std::uint8_t> input(namespaceId._bytes.begin(), namespaceId._bytes.end());
    input.insert(input.end(), name.begin(), name.end());
    Bytes bytes{};
    if (version == 3) {
        auto digest = Md5(input);
        std::copy_n(digest.begin(), 16, bytes.begin());
    } else {
        auto digest = Sha1(input);
        // SHA-1 yields 20 bytes; the last four are dropped.
        std::copy_n(digest.begin(), 16, bytes.begin());
    }
    // The high half becomes the version: 0xce with version 5 turns into 0x5e.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | (version << 4));
    // The top two bits become 10, so 0xff turns into 0xbf and the fourth text group starts with 8,
    // 9, a or b.
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
    return Uuid(bytes);
}

Uuid Uuid::V3(const Uuid& namespaceId, std::string_view name) {
    return NameBased(namespaceId, {reinterpret_cast<const std::uint8_t*>(name.data()), name.size()}, 3);
}

Uuid Uuid::V5(const Uuid& namespaceId, std::string_view name) {
    return NameBased(namespaceId, {reinterpret_cast<const std::uint8_t*>(name.data()), name.size()}, 5);
}

Uuid Uuid::V4() {
    Bytes bytes{};
    SecureRandomBytes(bytes);
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
    return Uuid(bytes);
}

const Uuid& Uuid::NamespaceDns() {
    static const Uuid id = FromText("6ba7b810-9dad-11d1-80b4-00c04fd430c8");
    return id;
}
const Uuid& Uuid::NamespaceUrl() {
    static const Uuid id = FromText("6ba7b811-9dad-11d1-80b4-00c04fd430c8");
    return id;
}
const Uuid& Uuid::NamespaceOid() {
    static const Uuid id = FromText("6ba7b812-9dad-11d1-80b4-00c04fd430c8");
    return id;
}
const Uuid& Uuid::NamespaceX500() {
    static const Uuid id = FromText("6ba7b814-9dad-11d1-80b4-00c04fd430c8");
    return id;
}

void SecureRandomBytes(std::span<std::uint8_t> out) {
    std::size_t filled = 0;
    while (filled < out.size()) {
        // getrandom may deliver fewer bytes than asked, so the loop continues behind those already
        // filled. An interrupted call is repeated; another error throws and may leave out partly
        // filled.
        ssize_t n = ::getrandom(out.data() + filled, out.size() - filled, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error("secure random source unavailable");
        }
        filled += static_cast<std::size_t>(n);
    }
}

}  // namespace tessaline::platform::crypto
