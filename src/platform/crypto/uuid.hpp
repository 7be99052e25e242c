#pragma once
// RFC 4122 UUIDs, kept in network byte order. Text form: lower-case, hyphenated
// ("6fa459ea-ee8a-3ca4-894e-db77e160355e"). Safe on any thread.
#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tessaline::platform::crypto {

class Uuid {
public:
    using Bytes = std::array<std::uint8_t, 16>;

    constexpr Uuid() = default;  // the nil UUID
    constexpr explicit Uuid(const Bytes& bytes) : _bytes(bytes) {}

    // Accepts the hyphenated form in either case, optionally in braces; nullopt otherwise.
    static std::optional<Uuid> Parse(std::string_view text);

    // Name-based UUID (RFC 4122 section 4.3): MD5 for version 3, SHA-1 for version 5.
    // Throws engine::ArgumentOutOfRangeException("version must be either 3 or 5.") for another version.
    static Uuid NameBased(const Uuid& namespaceId, std::span<const std::uint8_t> name, int version);
    static Uuid V3(const Uuid& namespaceId, std::string_view name);
    static Uuid V5(const Uuid& namespaceId, std::string_view name);
    // Random UUID from the operating system's secure random source.
    static Uuid V4();

    static const Uuid& NamespaceDns();   // 6ba7b810-9dad-11d1-80b4-00c04fd430c8
    static const Uuid& NamespaceUrl();   // 6ba7b811-...
    static const Uuid& NamespaceOid();   // 6ba7b812-...
    static const Uuid& NamespaceX500();  // 6ba7b814-...

    const Bytes& ToBytes() const { return _bytes; }
    std::string ToString() const;
    int Version() const { return _bytes[6] >> 4; }
    bool IsNil() const { return *this == Uuid(); }

    auto operator<=>(const Uuid&) const = default;

private:
    Bytes _bytes{};
};

// Fills out with bytes from the operating system's secure random source (getrandom). Throws
// std::runtime_error only when the system refuses.
void SecureRandomBytes(std::span<std::uint8_t> out);

}  // namespace tessaline::platform::crypto
