#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "platform/files/data_folder.hpp"
#include "platform/files/file_io.hpp"
#include "temp_folder.hpp"

namespace tessaline::platform::files {
namespace {

using testing::TempFolder;

TEST(DataFolder, ResolvesInOrderOfPrecedence) {
    struct Case {
        std::optional<std::filesystem::path> dataDir;
        std::string xdg, home, expected;
    };
    for (const Case& c : {
             Case{"/tmp/custom", "/x/data", "/home/u", "/tmp/custom"},
             Case{std::nullopt, "/x/data", "/home/u", "/x/data/tessaline"},
             Case{std::nullopt, "", "/home/u", "/home/u/.local/share/tessaline"},
             Case{std::nullopt, "relative/dir", "/home/u", "/home/u/.local/share/tessaline"},
             Case{std::filesystem::path(), "/x/data", "/home/u", "/x/data/tessaline"},
         }) {
        EXPECT_EQ(DataFolder::Resolve(c.dataDir, c.xdg, c.home), c.expected);
    }
}

TEST(DataFolder, CreateMakesAMissingFolderOwnerOnly) {
    TempFolder temp;
    const auto root = temp / "a" / "b" / "tessaline";
    auto folder = DataFolder::Create(root);
    ASSERT_TRUE(folder.has_value());
    EXPECT_TRUE(std::filesystem::is_directory(root));
    struct stat st {};
    ::stat(root.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(folder->PathOf("prefs.sqlite"), root / "prefs.sqlite");
    EXPECT_TRUE(DataFolder::Create(root).has_value());  // existing folder

    const auto file = temp / "plain";
    ASSERT_TRUE(AtomicWriteFile(file, "x"));
    EXPECT_FALSE(DataFolder::Create(file / "sub").has_value());
}

TEST(FileIo, AtomicWriteReplacesAndReadsBack) {
    TempFolder temp;
    const auto path = temp / "Levels.json";
    EXPECT_FALSE(ReadFile(path).has_value());
    ASSERT_TRUE(AtomicWriteFile(path, "first"));
    ASSERT_TRUE(AtomicWriteFile(path, std::string("sec\0ond", 7)));
    EXPECT_EQ(ReadFile(path), std::string("sec\0ond", 7));
    ASSERT_TRUE(AtomicWriteFile(path, ""));
    EXPECT_EQ(ReadFile(path), "");
    EXPECT_EQ(ListFiles(temp.Path()), std::vector<std::filesystem::path>{path});  // no temporaries left
}

TEST(FileIo, FailedAtomicWriteKeepsTheOldFile) {
    TempFolder temp;
    const auto path = temp / "config.json";
    ASSERT_TRUE(AtomicWriteFile(path, "old"));
    EXPECT_FALSE(AtomicWriteFile(temp / "missing" / "config.json", "new"));
    // The target is a folder: rename fails after the data was written.
    std::filesystem::create_directory(temp / "dir");
    std::filesystem::create_directory(temp / "dir" / "inner");
    EXPECT_FALSE(AtomicWriteFile(temp / "dir" / "inner", "new"));
    EXPECT_EQ(ListFiles(temp / "dir"), std::vector<std::filesystem::path>{});
    EXPECT_EQ(ReadFile(path), "old");
}

// A child replaces the file with alternating whole contents and is killed at random moments; the file is
// always one complete version.
TEST(FileIo, AKilledWriterNeverLeavesAPartialFile) {
    TempFolder temp;
    const auto path = temp / "Levels.json";
    const std::string a(300000, 'a');
    const std::string b(200000, 'b');
    ASSERT_TRUE(AtomicWriteFile(path, a));
    std::mt19937 rng(std::random_device{}());
    for (int round = 0; round < 30; ++round) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            for (int i = 0;; ++i) AtomicWriteFile(path, i % 2 ? a : b);
        }
        ::usleep(static_cast<useconds_t>(rng() % 20000));
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        auto content = ReadFile(path);
        ASSERT_TRUE(content.has_value());
        ASSERT_TRUE(*content == a || *content == b) << "partial file of " << content->size() << " bytes";
    }
}

TEST(FileIo, ListDeleteAndAppend) {
    TempFolder temp;
    EXPECT_TRUE(ListFiles(temp / "absent").empty());
    for (const char* name : {"queue-2.jsonl", "queue-1.jsonl", "other.txt", "queue-3.tmp"}) {
        ASSERT_TRUE(AtomicWriteFile(temp / name, "x"));
    }
    std::filesystem::create_directory(temp / "queue-dir.jsonl");
    EXPECT_EQ(ListFiles(temp.Path(), "queue-", ".jsonl"),
              (std::vector<std::filesystem::path>{temp / "queue-1.jsonl", temp / "queue-2.jsonl"}));

    EXPECT_TRUE(DeleteFile(temp / "queue-1.jsonl"));
    EXPECT_TRUE(DeleteFile(temp / "queue-1.jsonl"));  // already gone
    EXPECT_FALSE(std::filesystem::exists(temp / "queue-1.jsonl"));

    {
        auto file = AppendFile::Open(temp / "queue-2.jsonl");
        ASSERT_TRUE(file.has_value());
        EXPECT_TRUE(file->Write("{\"a\":1}\n"));
        AppendFile moved = std::move(*file);
        EXPECT_FALSE(file->IsOpen());
        EXPECT_TRUE(moved.Write("{\"b\":2}\n"));
        EXPECT_TRUE(moved.Sync());
    }
    EXPECT_EQ(ReadFile(temp / "queue-2.jsonl"), "x{\"a\":1}\n{\"b\":2}\n");
    EXPECT_FALSE(AppendFile::Open(temp / "absent" / "f").has_value());
}

}  // namespace
}  // namespace tessaline::platform::files
