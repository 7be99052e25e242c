#pragma once
// MD5 and SHA-1 digests (OpenSSL EVP) and hexadecimal text. Safe on any thread.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tessaline::platform::crypto {

enum class HexCase { Lower, Upper };

using Md5Digest = std::array<std::uint8_t, 16>;
using Sha1Digest = std::array<std::uint8_t, 20>;

Md5Digest Md5(std::span<const std::uint8_t> data);
Md5Digest Md5(std::string_view data);
Sha1Digest Sha1(std::span<const std::uint8_t> data);
Sha1Digest Sha1(std::string_view data);

std::string ToHex(std::span<const std::uint8_t> bytes, HexCase hexCase = HexCase::Lower);

// Hex of the digest of the bytes of data, e.g. Md5Hex("") == "d41d8cd98f00b204e9800998ecf8427e".
std::string Md5Hex(std::string_view data, HexCase hexCase = HexCase::Lower);
std::string Sha1Hex(std::string_view data, HexCase hexCase = HexCase::Lower);

}  // namespace tessaline::platform::crypto
