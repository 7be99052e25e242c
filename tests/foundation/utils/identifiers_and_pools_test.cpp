/*
 * Checks name-based UUIDs and salted MD5 text against fixed values, then object pools for reuse,
 * growth and use from several threads. The pools and the configured MD5 key are reached through
 * static functions, so what a test leaves there can be seen by later ones. Objects are borrowed
 * with Get, handed back by moving them into Return, and must come back empty.
 */
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "engine/core/exceptions.hpp"
#include "foundation/utils/custom_md5_encryptor.hpp"
#include "foundation/utils/guid_utility.hpp"
#include "foundation/utils/pools/dictionary_pool.hpp"
#include "foundation/utils/pools/string_builder_pool.hpp"

namespace tessaline::foundation::utils {
namespace {

using platform::crypto::Uuid;

TEST(GuidUtilityTest, NameBasedUuidsMatchKnownValues) {
    const Uuid& dns = Uuid::NamespaceDns();
    EXPECT_EQ(GuidUtility::Create(dns, "python.org").ToString(), "886313e1-3b8a-5372-9b90-0c9aee199e5d");
    // Version 5 is the default, so leaving it out must not change the identifier.
    EXPECT_EQ(GuidUtility::Create(dns, "python.org", 5), GuidUtility::Create(dns, "python.org"));
    EXPECT_EQ(GuidUtility::Create(dns, "python.org", 3).ToString(), "6fa459ea-ee8a-3ca4-894e-db77e160355e");
    const std::uint8_t bytes[] = {'p', 'y', 't', 'h', 'o', 'n', '.', 'o', 'r', 'g'};
    EXPECT_EQ(GuidUtility::Create(dns, std::span<const std::uint8_t>(bytes)), GuidUtility::Create(dns, "python.org"));

    // An empty name is valid and still gives a well-formed identifier; only a null pointer is
    // refused.
    Uuid empty = GuidUtility::Create(dns, std::string_view());
    EXPECT_EQ(empty.Version(), 5);
    // The top two bits of byte 8 hold the variant and must be 10 in binary, which is 0x80 under
    // the mask.
    EXPECT_EQ(empty.ToBytes()[8] & 0xC0, 0x80);
}

TEST(GuidUtilityTest, RejectsOtherVersionsAndNullNames) {
    try {
        GuidUtility::Create(Uuid::NamespaceDns(), "x", 4);
        // Without this line a call that does not throw would let the test pass.
        FAIL() << "version 4 accepted";
    } catch (const engine::ArgumentOutOfRangeException& e) {
        EXPECT_STREQ(e.what(), "version must be either 3 or 5.");
    }
    // The cast selects the overload that takes a C string, the form in which a name can be null.
    EXPECT_THROW(GuidUtility::Create(Uuid::NamespaceDns(), static_cast<const char*>(nullptr)),
                 engine::ArgumentNullException);
}

TEST(GuidUtilityTest, SwapByteOrderSwapsTheFirstThreeFields) {
    std::array<std::uint8_t, 16> g{};
    for (std::uint8_t i = 0; i < 16; ++i) g[i] = i;
    GuidUtility::SwapByteOrder(g);
    // The first three fields are 4, 2 and 2 bytes long and each is reversed on its own; the last
    // eight bytes stay in place. A second swap would restore the input.
    const std::array<std::uint8_t, 16> expected = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
    EXPECT_EQ(g, expected);
}

TEST(CustomMD5EncryptorTest, SaltFirstUpperCaseHex) {
    CustomMD5Encryptor encryptor;
    EXPECT_EQ(encryptor.GetMD5Hash("", ""), "D41D8CD98F00B204E9800998ECF8427E");
    // The second argument is put in front of the first, so "a" before "b" hashes the same text as
    // "ab" with nothing in front.
    EXPECT_EQ(encryptor.GetMD5Hash("b", "a"), encryptor.GetMD5Hash("ab", ""));
    EXPECT_EQ(encryptor.GetMD5Hash("ab", ""), "187EF4436122D1CC2F40DC2B92F0EBA0");
    // The key is set for the class, so the encryptor created earlier must pick it up in its
    // one-argument form. It stays set after this test.
    CustomMD5Encryptor::ConfigureSecretKey("test-salt");
    EXPECT_EQ(encryptor.GetMD5Hash("data"), encryptor.GetMD5Hash("data", "test-salt"));
    std::string hash = encryptor.GetMD5Hash("data");
    EXPECT_EQ(hash.size(), 32u);
    EXPECT_EQ(hash.find_first_not_of("0123456789ABCDEF"), std::string::npos);
}

// Exists only to give the dictionary pool a key type of its own, so that its starting count is
// known.
struct PoolKey {
    int v;
    bool operator==(const PoolKey&) const = default;
};
struct PoolKeyHash {
    size_t operator()(const PoolKey& k) const { return std::hash<int>()(k.v); }
};
}  // namespace
}  // namespace tessaline::foundation::utils

// The pool is given only a key and a value type, so the hash must come from std::hash. A
// specialisation cannot be declared inside another named namespace, hence the namespaces are
// closed here and reopened below.
template <>
struct std::hash<tessaline::foundation::utils::PoolKey> : tessaline::foundation::utils::PoolKeyHash {};

namespace tessaline::foundation::utils {
namespace {

TEST(DictionaryPoolTest, PrefilledThenNewAndReturnedComesBackEmpty) {
    using Pool = pools::DictionaryPool<PoolKey, int>;  // a pair no other test uses
    EXPECT_EQ(Pool::Available(), 5u);
    std::vector<std::unique_ptr<Pool::Dictionary>> borrowed;
    for (int i = 0; i < 5; ++i) {
        borrowed.push_back(Pool::Get());
        EXPECT_GE(borrowed.back()->bucket_count(), 20u);
    }
    EXPECT_EQ(Pool::Available(), 0u);
    // The five prefilled dictionaries are out, so the pool must build a new one and not return
    // null.
    borrowed.push_back(Pool::Get());
    ASSERT_NE(borrowed.back(), nullptr);

    auto* first = borrowed[0].get();
    for (int i = 0; i < 100; ++i) (*first)[PoolKey{i}] = i;
    // Taken after 100 inserts have grown the table. The returned dictionary must lose its entries
    // but keep these buckets, which is what saves the work of growing it again.
    size_t buckets = first->bucket_count();
    Pool::Return(std::move(borrowed[0]));
    auto again = Pool::Get();
    // The pool was empty before the return, so this can only be the same object.
    EXPECT_EQ(again.get(), first);
    EXPECT_TRUE(again->empty());
    EXPECT_EQ(again->bucket_count(), buckets);
    EXPECT_THROW(Pool::Return(nullptr), engine::ArgumentNullException);
}

TEST(StringBuilderPoolTest, ReturnKeepsCapacityAndRejectsNull) {
    auto builder = pools::StringBuilderPool::Get();
    EXPECT_TRUE(builder->empty());
    EXPECT_GE(builder->capacity(), 256u);
    builder->assign(1000, 'x');
    // Read after the builder has grown to 1000 characters, to show that clearing it on return does
    // not release the memory.
    size_t capacity = builder->capacity();
    auto* raw = builder.get();
    pools::StringBuilderPool::Return(std::move(builder));
    auto again = pools::StringBuilderPool::Get();
    EXPECT_EQ(again.get(), raw);
    EXPECT_TRUE(again->empty());
    EXPECT_EQ(again->capacity(), capacity);
    pools::StringBuilderPool::Return(std::move(again));
    EXPECT_THROW(pools::StringBuilderPool::Return(nullptr), engine::ArgumentNullException);
}

TEST(PoolsTest, ConcurrentGetAndReturnNeverShareAnObject) {
    std::vector<std::thread> threads;
    std::atomic<bool> shared{false};
    for (int t = 0; t < 4; ++t) {
        // The thread number is captured by value because the loop changes it; the flag is shared
        // by reference and outlives the threads, which are joined below.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) {
                auto d = pools::DictionaryPool<int, int>::Get();
                // Each thread leaves an entry in what it borrows, so a non-empty object means that
                // it was not cleared or is held by two threads at once.
                if (!d->empty()) shared = true;
                (*d)[t] = i;
                pools::DictionaryPool<int, int>::Return(std::move(d));
                auto s = pools::StringBuilderPool::Get();
                if (!s->empty()) shared = true;
                s->append("abc");
                pools::StringBuilderPool::Return(std::move(s));
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_FALSE(shared);
}

}  // namespace
}  // namespace tessaline::foundation::utils
