/*
 * Turns a level index into a repeatable UUID by hashing the parsed namespace bytes followed by the
 * index as decimal text.
 */
#include "game/core/levels/level_ids.hpp"

#include <openssl/evp.h>

#include <array>
#include <cstdint>

#include <fmt/format.h>

namespace tessaline::levels {

namespace {

std::array<std::uint8_t, 16> ParseUuid(const char* text) {
    std::array<std::uint8_t, 16> out{};
    int n = 0;
    // Setting bit 0x20 folds 'A' to 'F' onto lower case, so both spellings of a digit parse alike.
    auto hex = [](char c) -> int { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
    for (const char* p = text; *p && n < 32; ++p) {
        if (*p == '-') continue;
        // An even n fills the high half of a byte, so "c3" gives 0xC0 and then 0xC3.
        out[n / 2] = static_cast<std::uint8_t>(out[n / 2] | (hex(*p) << ((n % 2) ? 0 : 4)));
        ++n;
    }
    return out;
}

}  // namespace

std::string GeneratedLevelId(int levelIndex) {
    static const auto ns = ParseUuid(kGeneratedLevelNamespace);
    const std::string name = std::to_string(levelIndex);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    EVP_DigestInit_ex(ctx, EVP_sha1(), nullptr);
    EVP_DigestUpdate(ctx, ns.data(), ns.size());
    EVP_DigestUpdate(ctx, name.data(), name.size());
    EVP_DigestFinal_ex(ctx, digest, &len);
    EVP_MD_CTX_free(ctx);
    // These two lines overwrite the version digit with 5 and the variant bits with binary 10; the
    // SHA-1 bytes past the sixteenth are dropped.
    digest[6] = static_cast<unsigned char>((digest[6] & 0x0F) | 0x50);
    digest[8] = static_cast<unsigned char>((digest[8] & 0x3F) | 0x80);
    std::string s;
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) s += '-';
        s += fmt::format("{:02x}", digest[i]);
    }
    return s;
}

}  // namespace tessaline::levels
