/*
 * Saves, loads and deletes named records in a temporary folder. Missing or damaged data gives an
 * empty result, while a name that could leave the folder throws. The manager also holds a
 * key-value store, which deleting everything clears together with its own record files.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "engine/content/content_fixture.hpp"
#include "engine/core/exceptions.hpp"
#include "foundation/utils/local_data_manager.hpp"
#include "platform/storage/memory_key_value_store.hpp"

namespace fu = tessaline::foundation::utils;
using tessaline::engine::content::test::TempContent;

namespace {

class LocalDataTest : public ::testing::Test {
protected:
    TempContent dir;
    std::shared_ptr<tessaline::platform::storage::MemoryKeyValueStore> store =
        std::make_shared<tessaline::platform::storage::MemoryKeyValueStore>();
    // Built from the folder and the store, so it must stay declared after both.
    fu::LocalDataManger data{dir.Root(), store};
};

TEST_F(LocalDataTest, ShorterSaveReplacesALongerOne) {
    EXPECT_FALSE(data.Load("progress").has_value());  // missing: logged, nothing
    // The long text goes first so that bytes left over from it would spoil the shorter record.
    ASSERT_TRUE(data.Save("progress", std::string(300, 'x')));
    ASSERT_TRUE(data.Save("progress", "short"));
    EXPECT_EQ(data.Load("progress"), "short");
    EXPECT_TRUE(data.IsDataExist("progress"));
    data.DeleteData("progress");
    EXPECT_FALSE(data.IsDataExist("progress"));
}

TEST_F(LocalDataTest, RecordFormRoundTripsAndRejectsOtherBytes) {
    // Six Cyrillic letters take 12 bytes in UTF-8, the comma and space 2 more, and with 200
    // letters that makes 214, above the 127 that one group can hold.
    const std::string text = "Привет, " + std::string(200, 'a');  // length prefix of two 7-bit groups
    const std::string bytes = fu::LocalDataManger::Encode(text);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0u);
    EXPECT_EQ(static_cast<unsigned char>(bytes.back()), 11u);
    EXPECT_EQ(fu::LocalDataManger::Decode(bytes), text);
    EXPECT_FALSE(fu::LocalDataManger::Decode(bytes.substr(0, bytes.size() / 2)).has_value());
    EXPECT_FALSE(fu::LocalDataManger::Decode("plain text").has_value());
    // Written directly under the name the manager uses for "corrupt", so Load finds the file and
    // has to reject its content.
    dir.Write("corrupt.dat", "plain text");
    EXPECT_FALSE(data.Load("corrupt").has_value());
}

TEST_F(LocalDataTest, NamesThatLeaveTheFolderAreRejected) {
    // The backslash is refused even on platforms where it is an ordinary file name character.
    for (const char* name : {"../escape", "sub/file", "a\\b", "..", ""}) {
        EXPECT_THROW(data.Save(name, "x"), tessaline::engine::ArgumentException) << name;
        EXPECT_THROW(data.Load(name), tessaline::engine::ArgumentException) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.Outside() / "escape.dat"));
    // With the third argument true, the save is refused by a false result and not by an exception.
    EXPECT_FALSE(data.Save("resource", "x", true));
}

TEST_F(LocalDataTest, DeleteAllKeepsFilesThatAreNotItsOwn) {
    data.Save("a", "1");
    data.Save("b", "2");
    dir.Write("Current.log", "log");
    dir.Write("Levels.json", "{}");
    store->SetInt("k", 1);
    data.DeleteAll();
    EXPECT_FALSE(data.IsDataExist("a"));
    EXPECT_FALSE(data.IsDataExist("b"));
    EXPECT_FALSE(store->HasKey("k"));
    EXPECT_TRUE(std::filesystem::exists(dir.Root() / "Current.log"));
    EXPECT_TRUE(std::filesystem::exists(dir.Root() / "Levels.json"));
}

}  // namespace
