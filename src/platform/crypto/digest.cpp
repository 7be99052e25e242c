/*
 * Computes MD5 and SHA-1 through one OpenSSL helper and writes bytes as hexadecimal text. The
 * public overloads only choose the algorithm and its length; the Hex variants feed the digest to
 * ToHex(). No state is kept between calls.
 */
#include "platform/crypto/digest.hpp"

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

namespace tessaline::platform::crypto {

namespace {

// N has to be the digest size of md, because OpenSSL writes the full digest into out. The context
// is freed on the throwing path too.
template <std::size_t N>
std::array<std::uint8_t, N> Digest(const EVP_MD* md, const void* data, std::size_t size) {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    std::array<std::uint8_t, N> out{};
    unsigned int length = 0;
    // The tests run left to right and stop at the first failure, so a null context never reaches
    // OpenSSL.
    if (!ctx || EVP_DigestInit_ex(ctx.get(), md, nullptr) != 1 || EVP_DigestUpdate(ctx.get(), data, size) != 1 ||
        EVP_DigestFinal_ex(ctx.get(), out.data(), &length) != 1 || length != N) {
        throw std::runtime_error("digest computation failed");
    }
    return out;
}

}  // namespace

Md5Digest Md5(std::span<const std::uint8_t> data) { return Digest<16>(EVP_md5(), data.data(), data.size()); }
Md5Digest Md5(std::string_view data) { return Digest<16>(EVP_md5(), data.data(), data.size()); }
Sha1Digest Sha1(std::span<const std::uint8_t> data) { return Digest<20>(EVP_sha1(), data.data(), data.size()); }
Sha1Digest Sha1(std::string_view data) { return Digest<20>(EVP_sha1(), data.data(), data.size()); }

std::string ToHex(std::span<const std::uint8_t> bytes, HexCase hexCase) {
    const char* digits = hexCase == HexCase::Lower ? "0123456789abcdef" : "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        // High half first: 0xd4 gives 13 and then 4, written as "d4".
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 0x0f]);
    }
    return out;
}

std::string Md5Hex(std::string_view data, HexCase hexCase) { return ToHex(Md5(data), hexCase); }
std::string Sha1Hex(std::string_view data, HexCase hexCase) { return ToHex(Sha1(data), hexCase); }

}  // namespace tessaline::platform::crypto
