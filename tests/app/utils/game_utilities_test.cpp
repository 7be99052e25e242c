/*
 * Exercises the small helpers of the application one by one: collections, text, byte compression,
 * JSON objects, vectors, log text, scene components and a factory that builds through the
 * dependency container. Each test sets up its own data and shares no state with the others. Beside
 * normal results they pin down the edges a caller depends on, such as which inputs throw, which
 * are left unchanged and which are quietly cut to size.
 */
#include <gtest/gtest.h>

#include <list>
#include <map>
#include <numeric>
#include <set>

#include "app/utils/byte_extensions.hpp"
#include "app/utils/collections_extensions.hpp"
#include "app/utils/log_text_color_extension.hpp"
#include "app/utils/object_extensions.hpp"
#include "app/utils/plain_class_factory.hpp"
#include "app/utils/scene_object_extensions.hpp"
#include "app/utils/string_extensions.hpp"
#include "app/utils/vector3_extensions.hpp"
#include "platform/storage/memory_key_value_store.hpp"

namespace tessaline::app::utils {
namespace {

using C = CollectionsExtensions;

TEST(CollectionsExtensionsTest, IsNullOrEmpty) {
    std::vector<int> empty, one{1};
    std::string emptyText, text = "x";
    // A bare nullptr carries no element type, so the cast picks the overload for a pointer to a
    // vector.
    EXPECT_TRUE(C::IsNullOrEmpty(static_cast<const std::vector<int>*>(nullptr)));
    EXPECT_TRUE(C::IsNullOrEmpty(empty));
    EXPECT_TRUE(C::IsNullOrEmpty(static_cast<const char*>(nullptr)));
    EXPECT_TRUE(C::IsNullOrEmpty(emptyText));
    EXPECT_TRUE(C::IsNullOrEmpty(std::optional<std::string>()));
    EXPECT_FALSE(C::IsNullOrEmpty(text));
    EXPECT_FALSE(C::IsNullOrEmpty(&one));
    EXPECT_FALSE(C::IsNullOrEmpty("x"));
    EXPECT_TRUE(C::IsEmpty(empty));
    // Unlike IsNullOrEmpty, which answers true for null, IsEmpty treats null as a caller error.
    EXPECT_THROW(C::IsEmpty(static_cast<const std::vector<int>*>(nullptr)), engine::ArgumentNullException);
}

TEST(CollectionsExtensionsTest, ExceptWithRemovesTheFirstEqualItemPerItem) {
    std::vector<int> list{1, 2, 2, 3};
    // One item removes one match, so a single 2 leaves the other 2 in place. In the next call 3
    // and 1 go and the absent 4 is ignored.
    C::ExceptWith(list, std::vector<int>{2});
    EXPECT_EQ(list, (std::vector<int>{1, 2, 3}));
    C::ExceptWith(list, std::vector<int>{3, 4, 1});
    EXPECT_EQ(list, (std::vector<int>{2}));
    std::vector<int> self{5, 6};
    // The list is both target and source here, so the helper has to cope with its source shrinking
    // during the removal.
    C::ExceptWith(self, self);
    EXPECT_TRUE(self.empty());
}

TEST(CollectionsExtensionsTest, PopFirstAndLast) {
    std::vector<std::string> list{"a", "b", "c"};
    EXPECT_EQ(C::PopFirst(list), "a");
    EXPECT_EQ(C::PopLast(list), "c");
    EXPECT_EQ(list, std::vector<std::string>{"b"});
    std::vector<int> empty;
    EXPECT_THROW(C::PopFirst(empty), engine::ArgumentOutOfRangeException);
    EXPECT_THROW(C::PopLast(empty), engine::ArgumentOutOfRangeException);
}

TEST(CollectionsExtensionsTest, ToSquareRotateAndFlatten) {
    std::vector<int> items(9);
    std::iota(items.begin(), items.end(), 0);
    auto grid = C::ToSquare(items, 3);
    // Rows by second index 2, 1, 0 hold items 0-2, 3-5, 6-8 along the first index.
    const std::vector<std::vector<int>> expected = {{6, 3, 0}, {7, 4, 1}, {8, 5, 2}};
    EXPECT_EQ(grid, expected);
    // Flatten finishes one first index before the next, so it does not give back the original 0 to
    // 8 order.
    EXPECT_EQ(C::Flatten(grid), (std::vector<int>{6, 3, 0, 7, 4, 1, 8, 5, 2}));

    // The first index becomes the second, reversed: rotated[0] is {8, 7, 6}, the first entries of
    // the grid's vectors taken from last to first.
    auto rotated = C::Rotate(grid, 3, 3);
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) EXPECT_EQ(rotated[i][k], grid[2 - k][i]);

    const std::vector<std::vector<int>> wide = {{1, 2}, {3, 4}, {5, 6}};  // width 3, height 2
    EXPECT_EQ(C::Rotate(wide, 3, 2), (std::vector<std::vector<int>>{{5, 3, 1}, {6, 4, 2}}));
    // The stated width must match the data, which has three outer entries and not four.
    EXPECT_THROW(C::Rotate(wide, 4, 2), engine::ArgumentException);

    // Data that do not fill a square stay inside the grid.
    auto tall = C::ToSquare(std::vector<int>(10, 1), 3);
    // Ten items do not fit the nine cells of a 3 by 3 grid, so the result has 16 cells, six more
    // than the items need.
    EXPECT_EQ(C::Flatten(tall).size(), 16u);
}

TEST(CollectionsExtensionsTest, ShuffleKeepsItemsAndIsRepeatableWithASeed) {
    std::vector<int> a(50), b;
    std::iota(a.begin(), a.end(), 0);
    b = a;
    C::Shuffle(a, 42u);
    C::Shuffle(b, 42u);
    EXPECT_EQ(a, b);
    // Fifty distinct values among fifty entries show that the shuffle neither lost nor doubled
    // one.
    EXPECT_EQ(std::set<int>(a.begin(), a.end()).size(), 50u);
    std::vector<int> one{7};
    // Without a seed the order can't be predicted, so a single item is used, whose result is
    // certain.
    C::Shuffle(one);
    EXPECT_EQ(one, std::vector<int>{7});
}

TEST(CollectionsExtensionsTest, ShuffleDictionaryAndRandomSelection) {
    std::map<std::string, std::vector<int>> dictionary{{"a", {1}}, {"b", {2}}, {"c", {3}}};
    auto shuffled = C::ShuffleDictionary(dictionary);
    ASSERT_EQ(shuffled.size(), 3u);
    // The new order is random and left unchecked; what must hold is that a key keeps its own
    // value.
    for (const auto& [key, value] : shuffled) EXPECT_EQ(value, dictionary.at(key));

    std::vector<int> list{1, 2, 3, 4, 5};
    auto picked = C::SelectRandomElements(list, 3);
    EXPECT_EQ(picked.size(), 3u);
    EXPECT_EQ(std::set<int>(picked.begin(), picked.end()).size(), 3u);
    // Asking for more than the list holds returns all five items instead of throwing.
    EXPECT_EQ(C::SelectRandomElements(list, 10).size(), 5u);

    std::queue<int> queue;
    EXPECT_THROW(C::Rotate(queue), engine::InvalidOperationException);
    queue.push(1);
    queue.push(2);
    // Rotating moves the front item to the back, turning 1, 2 into 2, 1.
    C::Rotate(queue);
    EXPECT_EQ(queue.front(), 2);
    EXPECT_EQ(queue.back(), 1);
}

TEST(StringExtensionsTest, WithoutNumbersAtTheEnd) {
    struct Case {
        const char* input;
        const char* expected;
    };
    // A trailing number goes together with its sign and the space before it, while text without
    // such a number keeps even its trailing space. The eleven-digit number exceeds a 32-bit int
    // and stays, as does a text that is nothing but a number.
    const Case cases[] = {{"Animals 2", "Animals"},
                          {"Big cats 12", "Big cats"},
                          {"Animals", "Animals"},
                          {"Animals ", "Animals "},
                          {"Room -3", "Room"},
                          {"Room +3", "Room"},
                          {"Big 99999999999", "Big 99999999999"},
                          {"12", "12"},
                          {"A 1x", "A 1x"}};
    for (const auto& c : cases) EXPECT_EQ(StringExtensions::WithoutNumbersAtTheEnd(c.input), c.expected) << c.input;
    EXPECT_THROW(StringExtensions::WithoutNumbersAtTheEnd(static_cast<const char*>(nullptr)),
                 engine::ArgumentNullException);
}

TEST(StringExtensionsTest, FirstCharToUpper) {
    EXPECT_EQ(StringExtensions::FirstCharToUpper("cat"), "Cat");
    EXPECT_EQ(StringExtensions::FirstCharToUpper("Cat"), "Cat");
    // The first letter takes two bytes in UTF-8, so changing the first byte alone would not give
    // the right capital.
    EXPECT_EQ(StringExtensions::FirstCharToUpper("éclair"), "Éclair");
    EXPECT_EQ(StringExtensions::FirstCharToUpper("жук"), "Жук");
    EXPECT_EQ(StringExtensions::FirstCharToUpper("1st"), "1st");
    try {
        StringExtensions::FirstCharToUpper("");
        FAIL() << "empty text accepted";
    } catch (const engine::ArgumentException& e) {
        // A substring search is enough here, since the exception may add more text around the
        // message.
        EXPECT_NE(std::string(e.what()).find("input cannot be empty"), std::string::npos);
    }
    EXPECT_THROW(StringExtensions::FirstCharToUpper(static_cast<const char*>(nullptr)), engine::ArgumentNullException);
}

TEST(ByteExtensionsTest, RawDeflateRoundTrip) {
    // The three inputs cover no data, a short repeating text and a long run of one byte.
    for (std::string text : {std::string(), std::string("hello hello hello hello"), std::string(100000, 'z')}) {
        std::vector<std::uint8_t> bytes(text.begin(), text.end());
        auto packed = ByteExtensions::Compressed(bytes);
        // Even empty input gives a non-empty stream, and the assertion also guards the read of
        // packed[0] below.
        ASSERT_FALSE(packed.empty());
        EXPECT_NE(packed[0], 0x78);  // no zlib header
        EXPECT_EQ(ByteExtensions::Decompressed(packed), bytes);
    }
    const std::vector<std::uint8_t> garbage{0xff, 0xfe, 0xfd, 0x00, 0x12};
    // Broken input must surface as an exception, not as partial output.
    EXPECT_THROW(ByteExtensions::Decompressed(garbage), engine::FormatException);
}

struct Profile {
    using JsonRecordTag = void;
    int level = 0;
    std::string name;
    std::vector<int> scores;
    // Lists the JSON keys with their fields, and the order of the calls is the order in the
    // written text. S is a template parameter so that one function can serve const objects for
    // writing and mutable ones for reading.
    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("level", s.level);
        v("name", s.name);
        v("scores", s.scores);
    }
};

TEST(ObjectExtensionsTest, JsonTextIsIndentedAndRoundTrips) {
    Profile p{3, "ann", {1, 2}};
    const std::string text = ObjectExtensions::ToJson(p);
    EXPECT_EQ(text, "{\n  \"level\": 3,\n  \"name\": \"ann\",\n  \"scores\": [\n    1,\n    2\n  ]\n}");
    Profile back = ObjectExtensions::FromJson<Profile>(text);
    EXPECT_EQ(back.level, 3);
    EXPECT_EQ(back.scores, (std::vector<int>{1, 2}));
    EXPECT_THROW(ObjectExtensions::FromJson<Profile>("{not json"), engine::FormatException);
    // FromJson rejects a field of the wrong type, whereas LoadFromStore, tested below, skips such
    // a field and keeps going.
    EXPECT_THROW(ObjectExtensions::FromJson<Profile>("{\"level\": \"x\"}"), engine::FormatException);
    // DeserializeConfig reports malformed text as an empty optional where FromJson throws.
    EXPECT_FALSE(ObjectExtensions::DeserializeConfig<Profile>("{not json").has_value());
    // A key that is absent from the text is no error: only level is given here.
    EXPECT_EQ(ObjectExtensions::DeserializeConfig<Profile>("{\"level\": 4}")->level, 4);
    // Both bounds belong to the range.
    EXPECT_TRUE(ObjectExtensions::IsInRange(5, 1, 5));
    EXPECT_TRUE(ObjectExtensions::IsInRange(1, 1, 5));
    EXPECT_FALSE(ObjectExtensions::IsInRange(6, 1, 5));
}

TEST(ObjectExtensionsTest, SaveFlushesAndLoadFillsTheExistingObject) {
    platform::storage::MemoryKeyValueStore store;
    ObjectExtensions::SaveToStore(Profile{7, "bo", {9}}, store, "profile");
    EXPECT_EQ(store.FlushCount(), 1);

    Profile fresh;
    // Filled beforehand to show that loading replaces the list; appending would leave {5, 5, 9}.
    fresh.scores = {5, 5};
    ObjectExtensions::LoadFromStore(fresh, store, "profile");
    EXPECT_EQ(fresh.level, 7);
    EXPECT_EQ(fresh.name, "bo");
    EXPECT_EQ(fresh.scores, std::vector<int>{9});

    store.SetString("partial", "{\"name\": \"cy\", \"level\": \"bad\"}");
    Profile partial{1, "", {}};
    ObjectExtensions::LoadFromStore(partial, store, "partial");
    EXPECT_EQ(partial.level, 1);  // wrong type skipped
    EXPECT_EQ(partial.name, "cy");

    Profile untouched{2, "keep", {}};
    // A missing key and a blank value both count as nothing saved, so the object keeps its fields.
    ObjectExtensions::LoadFromStore(untouched, store, "absent");
    store.SetString("blank", "");
    ObjectExtensions::LoadFromStore(untouched, store, "blank");
    EXPECT_EQ(untouched.name, "keep");
    store.SetString("broken", "{");
    // Text that can't be parsed throws before a field is changed, so the name is still the old one
    // afterwards.
    EXPECT_THROW(ObjectExtensions::LoadFromStore(untouched, store, "broken"), engine::FormatException);
    EXPECT_EQ(untouched.name, "keep");
}

TEST(SmallExtensionsTest, VectorsAndColors) {
    EXPECT_EQ(Vector3Extensions::WithX({1, 2, 3}, 9), engine::scene::Vector3(9, 2, 3));
    EXPECT_EQ(Vector3Extensions::WithY({1, 2, 3}, 9), engine::scene::Vector3(1, 9, 3));
    // The text comes back unchanged, with no colour markup added.
    EXPECT_EQ(LogTextColorExtension::Colored("msg", ColorType::Red), "msg");
}

class Marker : public engine::scene::Component {};

TEST(SceneObjectExtensionsTest, RemovesTheFirstComponentOfTheTypeOnly) {
    engine::scene::Scene scene;
    auto& object = scene.CreateObject("canvas");
    auto& first = object.AddComponent<Marker>();
    object.AddComponent<Marker>();
    SceneObjectExtensions::RemoveComponentIfExists<Marker>(object);
    // Removal is deferred, so the component count is checked only after the scene has processed
    // its pending destructions.
    scene.DestroyPending();
    EXPECT_EQ(object.GetComponents<Marker>().size(), 1u);
    // The address shows that the survivor is the component added second.
    EXPECT_NE(object.GetComponent<Marker>(), &first);

    auto& bare = scene.CreateObject("bare");
    EXPECT_NO_THROW(SceneObjectExtensions::RemoveComponentIfExists<Marker>(bare));
}

}  // namespace
}  // namespace tessaline::app::utils

namespace tessaline::app::utils {
namespace {

// Dependencies tells the container what to pass to the constructor, which receives it as a
// shared_ptr.
struct Made {
    using Dependencies = engine::di::Deps<std::string>;
    explicit Made(std::shared_ptr<std::string> text) : text(std::move(text)) {}
    std::shared_ptr<std::string> text;
};

TEST(GamePlainClassFactoryTest, BoundAsASingleInstanceAndCreatesThroughTheContainer) {
    auto container = std::make_shared<engine::di::Container>();
    container->Bind<std::string>().FromInstance(std::make_shared<std::string>("dep"));
    container->Bind<PlainClassFactory>().ToSelf().AsSingle();
    auto factory = container->Resolve<PlainClassFactory>();
    EXPECT_EQ(factory, container->Resolve<PlainClassFactory>());
    // Made is never bound, so Create has to build it on demand and fetch its string from the
    // container.
    EXPECT_EQ(*factory->Create<Made>()->text, "dep");
}

}  // namespace
}  // namespace tessaline::app::utils
