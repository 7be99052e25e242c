/*
 * Holds hashing, compression and UUID code to fixed known values and to round trips. Digest and
 * UUID results are compared as text. Compressed data goes through Deflate or Gzip and back, then
 * damaged or oversized streams must yield an empty optional instead of output. The tests share no
 * state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <set>

#include "engine/core/exceptions.hpp"
#include "platform/crypto/compression.hpp"
#include "platform/crypto/digest.hpp"
#include "platform/crypto/uuid.hpp"

namespace tessaline::platform::crypto {
namespace {

// Reads two digits at a time, so "cb48" gives the bytes 0xcb and 0x48. An odd last digit is
// dropped and an empty string gives an empty result.
std::string FromHex(std::string_view hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(char(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return out;
}

TEST(Digest, KnownVectors) {
    struct Case {
        std::string input, md5, sha1;
    };
    const std::string fox = "The quick brown fox jumps over the lazy dog";
    for (const Case& c : {
             Case{"", "d41d8cd98f00b204e9800998ecf8427e", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
             Case{"abc", "900150983cd24fb0d6963f7d28e17f72", "a9993e364706816aba3e25717850c26c9cd0d89d"},
             Case{fox, "9e107d9d372bb6826bd81d3542a419d6", "2fd4e1c67a2d28fced849ee1bb76e7391b93eb12"},
         }) {
        EXPECT_EQ(Md5Hex(c.input), c.md5) << c.input;
        EXPECT_EQ(Sha1Hex(c.input), c.sha1) << c.input;
    }
    EXPECT_EQ(Md5Hex("", HexCase::Upper), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(Sha1Hex("abc", HexCase::Upper), "A9993E364706816ABA3E25717850C26C9CD0D89D");
    // The explicit length 3 keeps the byte after the embedded NUL; built from the bare literal,
    // both strings would end at "a".
    EXPECT_EQ(Md5Hex(std::string("a\0b", 3)), ToHex(Md5(std::string_view("a\0b", 3))));
}

TEST(Compression, RoundTripsAtEverySize) {
    // The fixed seed repeats the same letters on each run. Size 70000 exceeds both DEFLATE's 32
    // KiB window and the 65535-byte limit of a stored block.
    std::mt19937 rng(7);
    for (std::size_t size : {0u, 1u, 100u, 70000u, 1u << 20}) {
        std::string data(size, '\0');
        for (auto& c : data) c = char('a' + rng() % 6);  // compressible but not trivial
        auto deflated = Deflate(data);
        ASSERT_TRUE(deflated.has_value());
        EXPECT_EQ(Inflate(*deflated), data);
        auto gz = Gzip(data);
        ASSERT_TRUE(gz.has_value());
        EXPECT_EQ(Gunzip(*gz), data);
        EXPECT_EQ(static_cast<unsigned char>((*gz)[0]), 0x1f);  // gzip magic, not a raw stream
    }
}

TEST(Compression, ReadsStreamsOfOtherProducers) {
    // These bytes do not come from Deflate or Gzip, so an error shared by writer and reader cannot
    // cancel itself out.
    EXPECT_EQ(Inflate(FromHex("cb48cdc9c957c8409000")), "hello hello hello");
    EXPECT_EQ(Gunzip(FromHex("1f8b08000000000002032b492d2e4eccc9cc4b050066a879d709000000")), "tessaline");
}

TEST(Compression, CorruptInputIsAFailureValue) {
    const std::string data(5000, 'q');
    const std::string raw = *Deflate(data);
    const std::string gz = *Gzip(data);
    std::string flippedCrc = gz;
    // A gzip stream ends with a 4-byte CRC and a 4-byte length, so size - 6 lies inside the CRC.
    // The data still inflates to the right length, and the checksum alone reveals the change.
    flippedCrc[flippedCrc.size() - 6] ^= 0x55;
    for (const std::string& bad : {std::string("\xff\xff\xff\xff garbage"), raw.substr(0, raw.size() / 2)}) {
        EXPECT_FALSE(Inflate(bad).has_value());
    }
    // Cutting 3 bytes damages the trailer but not the compressed data, so Gunzip must read past
    // the data and also account for leftover input.
    for (const std::string& bad :
         {std::string("not gzip at all"), gz.substr(0, gz.size() - 3), flippedCrc, raw, gz + "trailing"}) {
        EXPECT_FALSE(Gunzip(bad).has_value());
    }
    EXPECT_FALSE(Inflate(gz).has_value());  // a gzip header is not raw DEFLATE
}

// A small stream that inflates to far more than its cap (a "zip bomb") is refused without spending the memory;
// output exactly at the cap is still read.
TEST(Compression, OutputPastTheCapIsRefused) {
    const std::string big(std::size_t{20} << 20, '\0');
    const std::string raw = *Deflate(big, 9);
    const std::string gz = *Gzip(big, 9);
    ASSERT_LT(gz.size(), std::size_t{1} << 20);
    // The cap is inclusive: 20971520 bytes pass with a cap of 20971520 and fail with 20971519. The
    // first row requires the default cap to stay below 20 MiB.
    struct Case {
        const char* name;
        std::size_t cap;
        bool ok;
    } cases[] = {
        {"default cap", kDefaultMaxInflatedBytes, false},
        {"one byte short", big.size() - 1, false},
        {"exactly the size", big.size(), true},
        {"tiny cap", 10, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Inflate(raw, c.cap).has_value(), c.ok);
        EXPECT_EQ(Gunzip(gz, c.cap).has_value(), c.ok);
    }
    EXPECT_EQ(Gunzip(*Gzip("tessaline"), 9), "tessaline");
    EXPECT_FALSE(Gunzip(*Gzip("tessaline"), 8).has_value());
}
TEST(Uuid, NameBasedKnownVectors) {
    struct Case {
        int version;
        const Uuid& ns;
        std::string name, expected;
    };
    for (const Case& c : {
             Case{3, Uuid::NamespaceDns(), "python.org", "6fa459ea-ee8a-3ca4-894e-db77e160355e"},
             Case{5, Uuid::NamespaceDns(), "python.org", "886313e1-3b8a-5372-9b90-0c9aee199e5d"},
             Case{3, Uuid::NamespaceDns(), "www.example.com", "5df41881-3aed-3515-88a7-2f4a814cf09e"},
             Case{5, Uuid::NamespaceDns(), "www.example.com", "2ed6657d-e927-568b-95e1-2665a8aea6a2"},
             Case{5, Uuid::NamespaceDns(), "", "4ebd0208-8328-5d69-8c44-ec50939c0967"},
             Case{5, Uuid::NamespaceUrl(), "https://example.com/", "dd2c1780-811a-5296-81c5-178a0ef488bc"},
         }) {
        // Version 3 hashes with MD5 and version 5 with SHA-1. The version is the first digit of
        // the third group: 3 in "3ca4", 5 in "5372".
        const Uuid id = c.version == 3 ? Uuid::V3(c.ns, c.name) : Uuid::V5(c.ns, c.name);
        EXPECT_EQ(id.ToString(), c.expected) << c.name;
        EXPECT_EQ(id.Version(), c.version);
        EXPECT_EQ(Uuid::Parse(c.expected), id);
    }
}

TEST(Uuid, OnlyVersionsThreeAndFiveAreNameBased) {
    const std::uint8_t name[] = {'x'};
    // 4 lies between the two accepted versions, so a plain range check from 3 to 5 would let it
    // through.
    for (int version : {0, 1, 4, 6}) {
        try {
            Uuid::NameBased(Uuid::NamespaceDns(), name, version);
            ADD_FAILURE() << "version " << version << " accepted";
        } catch (const engine::ArgumentOutOfRangeException& e) {
            EXPECT_STREQ(e.what(), "version must be either 3 or 5.");
        }
    }
}

TEST(Uuid, RandomOnesAreVersionFourAndDistinct) {
    // The literal 4 is the version digit. [89ab] is the variant, whose top two bits are 10, which
    // leaves 1000 to 1011 in binary.
    const std::regex form("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    std::set<Uuid> seen;
    for (int i = 0; i < 200; ++i) {
        const Uuid id = Uuid::V4();
        EXPECT_TRUE(std::regex_match(id.ToString(), form)) << id.ToString();
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 200u);
}

TEST(Uuid, ParseAcceptsBothCasesAndBracesOnly) {
    const auto lower = Uuid::Parse("6fa459ea-ee8a-3ca4-894e-db77e160355e");
    // Two empty optionals compare equal, so without this check the comparisons below could pass
    // with nothing parsed.
    ASSERT_TRUE(lower.has_value());
    EXPECT_EQ(Uuid::Parse("6FA459EA-EE8A-3CA4-894E-DB77E160355E"), lower);
    EXPECT_EQ(Uuid::Parse("{6fa459ea-ee8a-3ca4-894e-db77e160355e}"), lower);
    for (const char* bad : {"", "6fa459eaee8a3ca4894edb77e160355e", "6fa459ea-ee8a-3ca4-894e-db77e160355",
                            "6fa459ea-ee8a-3ca4-894e-db77e160355g", "6fa459ea+ee8a-3ca4-894e-db77e160355e"}) {
        EXPECT_FALSE(Uuid::Parse(bad).has_value()) << bad;
    }
    EXPECT_TRUE(Uuid().IsNil());
    EXPECT_EQ(Uuid().ToString(), "00000000-0000-0000-0000-000000000000");
}

}  // namespace
}  // namespace tessaline::platform::crypto
