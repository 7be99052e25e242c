// The stand-ins' record files in the data folder: owner-only, never through a link, kept under a cap, and a
// folder that cannot be written costs one log line.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/files/file_io.hpp"
#include "platform/sdk/common/sdk_stand_in.hpp"
#include "support/platform/no_file_override.hpp"
#include "support/platform/spdlog_capture.hpp"
#include "temp_folder.hpp"

namespace tessaline::platform::sdk {
namespace {

using testing::TempFolder;

// Uses lstat so that a link reports its own mode and not its target's, and returns 0 when nothing
// is there. The mask 07777 also keeps the setuid, setgid and sticky bits, so a stray one fails the
// comparison with 0700 or 0600.
mode_t ModeOf(const std::filesystem::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return 0;
    return st.st_mode & 07777;
}

std::vector<std::string> Lines(const std::filesystem::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Sets the data folder and leaves the other settings at their defaults; the record files are then
// expected in its "sdk" subfolder.
SdkPaths PathsIn(const TempFolder& folder) {
    SdkPaths paths;
    paths.dataDir = folder.Path();
    return paths;
}

TEST(SdkRecords, FolderAndFilesAreOwnerOnlyWhateverTheUmaskOrAnOlderBuild) {
    // With a umask of 0 the system removes no permission bits from new files, so the owner-only
    // modes must come from the code under test. The umask belongs to the whole process, which is
    // why the old value is put back at the end.
    const mode_t old = ::umask(0);
    {
        TempFolder folder;
        SdkStandIn sdk("haptics", PathsIn(folder));
        sdk.Record("Play", {{"preset", 1}});
        EXPECT_EQ(ModeOf(folder / "sdk"), 0700u);
        EXPECT_EQ(ModeOf(folder / "sdk" / "haptics.jsonl"), 0600u);
    }
    {
        // Left open by an older build.
        TempFolder folder;
        std::filesystem::create_directory(folder / "sdk");
        ::chmod((folder / "sdk").c_str(), 0777);
        std::ofstream(folder / "sdk" / "haptics.jsonl") << "{\"call\":\"Old\"}\n";
        ::chmod((folder / "sdk" / "haptics.jsonl").c_str(), 0666);
        SdkStandIn sdk("haptics", PathsIn(folder));
        sdk.Record("Play");
        EXPECT_EQ(ModeOf(folder / "sdk"), 0700u);
        EXPECT_EQ(ModeOf(folder / "sdk" / "haptics.jsonl"), 0600u);
        // The earlier line must survive: the modes are tightened on the existing file and the new
        // record is appended. A call without arguments leaves just the "call" field.
        EXPECT_EQ(Lines(folder / "sdk" / "haptics.jsonl"),
                  (std::vector<std::string>{R"({"call":"Old"})", R"({"call":"Play"})"}));
    }
    ::umask(old);
}

TEST(SdkRecords, ALinkAtTheRecordFileIsMovedAsideNotFollowed) {
    TempFolder folder;
    std::filesystem::create_directory(folder / "sdk");
    std::ofstream(folder / "victim") << "keep";
    std::filesystem::create_symlink(folder / "victim", folder / "sdk" / "app_analytics.jsonl");
    SdkStandIn sdk("app_analytics", PathsIn(folder));
    sdk.Record("SetUserId", {{"id", "player"}});
    EXPECT_EQ(files::ReadFile(folder / "victim"), "keep");
    EXPECT_FALSE(std::filesystem::is_symlink(folder / "sdk" / "app_analytics.jsonl"));
    // The link keeps existing under the added ".symlink" suffix, while a regular file takes over
    // its old name.
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "sdk" / "app_analytics.jsonl.symlink"));
    EXPECT_EQ(Lines(folder / "sdk" / "app_analytics.jsonl"),
              std::vector<std::string>{R"({"call":"SetUserId","id":"player"})"});
}

// The record file is kept open between calls; when it is removed, or a link replaces it, between two calls,
// the next record goes to a new file at the path (the link moved aside, its target untouched).
TEST(SdkRecords, AFileRemovedOrReplacedByALinkBetweenCallsIsOpenedAgain) {
    for (bool link : {false, true}) {
        SCOPED_TRACE(link ? "link" : "removed");
        TempFolder folder;
        SdkStandIn sdk("haptics", PathsIn(folder));
        const auto file = folder / "sdk" / "haptics.jsonl";
        sdk.Record("Play", {{"preset", 1}});
        // An open descriptor stays usable after its file is removed, so writing on through it
        // would succeed while the record vanished with the old file. Record 1 is lost this way,
        // and the expected lines begin with 2.
        std::filesystem::remove(file);
        if (link) {
            std::ofstream(folder / "victim") << "keep";
            std::filesystem::create_symlink(folder / "victim", file);
        }
        sdk.Record("Play", {{"preset", 2}});
        // A further record shows that the reopened file is appended to, not started again for each
        // call.
        sdk.Record("Play", {{"preset", 3}});
        EXPECT_EQ(Lines(file),
                  (std::vector<std::string>{R"({"call":"Play","preset":2})", R"({"call":"Play","preset":3})"}));
        EXPECT_FALSE(std::filesystem::is_symlink(file));
        if (link) EXPECT_EQ(files::ReadFile(folder / "victim"), "keep");
    }
}

// Each file stays under the cap; the newest records are in <name>.jsonl, the ones before in .jsonl.1, whole.
TEST(SdkRecords, RecordFilesStayUnderTheCap) {
    TempFolder folder;
    auto paths = PathsIn(folder);
    paths.recordCapBytes = 300;
    SdkStandIn sdk("app_analytics", paths);
    // A record such as {"call":"LogEvent","n":10} takes 27 bytes with its line end, so at most 11
    // of them fit into 300. A hundred records therefore overflow both files many times, and the
    // oldest are dropped.
    for (int i = 0; i < 100; ++i) sdk.Record("LogEvent", {{"n", i}});
    const auto current = folder / "sdk" / "app_analytics.jsonl";
    const auto older = folder / "sdk" / "app_analytics.jsonl.1";
    EXPECT_LE(std::filesystem::file_size(current), 300u);
    EXPECT_LE(std::filesystem::file_size(older), 300u);
    auto lines = Lines(older);
    const auto newest = Lines(current);
    lines.insert(lines.end(), newest.begin(), newest.end());
    ASSERT_FALSE(lines.empty());
    // How many old records survive is left open, so counting starts from the first one found. Each
    // later line must be one higher, across the change from the older file to the current one, and
    // ending at 100 proves that the last record, 99, is there.
    int expected = nlohmann::json::parse(lines.front())["n"].get<int>();
    for (const auto& line : lines) EXPECT_EQ(nlohmann::json::parse(line)["n"].get<int>(), expected++) << line;
    EXPECT_EQ(expected, 100);
    // Two files in total means that older generations do not pile up beside them.
    EXPECT_EQ(files::ListFiles(folder / "sdk").size(), 2u);
}

TEST(SdkRecords, AFolderThatCannotBeWrittenIsLoggedOnce) {
    TempFolder folder;
    ::chmod(folder.Path().c_str(), 0500);
    {
        ::tessaline::testing::NoFileOverride permissions;
        // A privileged user can write despite mode 0500, and the test would then prove nothing, so
        // it is skipped; the mode is restored first because the skip leaves the function.
        if (!permissions.Active()) {
            ::chmod(folder.Path().c_str(), 0700);
            GTEST_SKIP() << "file permissions cannot be made to apply";
        }
        ::tessaline::testing::SpdlogCapture log;
        SdkStandIn sdk("haptics", PathsIn(folder));
        for (int i = 0; i < 10; ++i) sdk.Record("Play");
        // Ten calls fail, yet warnings and errors together must come to one line.
        EXPECT_EQ(log.Lines("warning").size() + log.Lines("error").size(), 1u) << log.Text();
    }
    ::chmod(folder.Path().c_str(), 0700);
    // The folder is writable again by now, which TempFolder also needs in order to remove what is
    // in it.
    EXPECT_FALSE(std::filesystem::exists(folder / "sdk"));
}

}  // namespace
}  // namespace tessaline::platform::sdk
