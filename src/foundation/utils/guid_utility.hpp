#pragma once
// Name-based UUIDs (RFC 4122 section 4.3). UUIDs are kept in network byte order, so no byte swapping is
// needed around Create; SwapByteOrder converts a 16-byte array between network order and the little-endian
// layout of the first three fields. Safe on any thread.
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/crypto/uuid.hpp"

namespace tessaline::foundation::utils {

class GuidUtility {
public:
    using Uuid = platform::crypto::Uuid;

    // Version 5 (SHA-1) unless another is given; a version other than 3 or 5 throws
    // engine::ArgumentOutOfRangeException naming "version": "version must be either 3 or 5.".
    static Uuid Create(const Uuid& namespaceId, std::string_view name, int version = 5);
    // A null name throws engine::ArgumentNullException naming "name".
    static Uuid Create(const Uuid& namespaceId, const char* name, int version = 5);
    static Uuid Create(const Uuid& namespaceId, std::span<const std::uint8_t> nameBytes, int version = 5);

    // Swaps bytes 0/3, 1/2, 4/5 and 6/7 in place.
    static void SwapByteOrder(std::span<std::uint8_t, 16> guid);
    static void SwapBytes(std::span<std::uint8_t> guid, size_t left, size_t right);
};

}  // namespace tessaline::foundation::utils
