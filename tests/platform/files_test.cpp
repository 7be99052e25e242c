/*
 * Runs the data folder, its lock and the file helpers against a real file system and checks what
 * is left on disk: modes, contents, links and directory listings. AtomicWriteFile is both a
 * subject and the usual way to set up files, so a break in it shows up across tests about other
 * functions. Cases that need a second process fork one and learn its result through an exit status
 * or a pipe, because a failed expectation inside a child would not reach the parent's test run.
 * Umask and file modes are set explicitly where a test judges modes, so the result does not depend
 * on the shell that started it.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <random>

#include "platform/files/data_folder.hpp"
#include "platform/files/file_io.hpp"
#include "support/platform/spdlog_capture.hpp"
#include "temp_folder.hpp"

namespace tessaline::platform::files {
namespace {

using testing::TempFolder;

// Uses lstat, so a link reports its own mode and not that of its target. A path that cannot be
// examined gives 0, which no expectation here accepts. The mask also keeps the setuid, setgid and
// sticky bits, so a stray one fails the comparison.
mode_t ModeOf(const std::filesystem::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return 0;
    return st.st_mode & 07777;
}

// Sets the umask for a scope.
class Umask {
public:
    // umask returns the mask it replaces, which is the one way to learn the old value without a
    // second call. The mask belongs to the whole process, not to one thread.
    explicit Umask(mode_t mask) : _old(::umask(mask)) {}
    ~Umask() { ::umask(_old); }

private:
    mode_t _old;
};

// A process id that ran and is gone.
pid_t DeadPid() {
    // The child leaves through _exit, so it runs no exit handlers and flushes no buffers copied
    // from the parent. Waiting for it matters: an unreaped child is a zombie whose id still counts
    // as existing.
    pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

// An explicit folder wins and is used as given, while the XDG and home variants get the program's
// own subfolder appended. An empty explicit path counts as not given, and a relative XDG value
// such as "relative/dir" is passed over in favour of the home folder.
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
    // Three levels are missing below the temporary folder, so Create has to make the parents as
    // well as the last folder.
    const auto root = temp / "a" / "b" / "tessaline";
    auto folder = DataFolder::Create(root);
    ASSERT_TRUE(folder.has_value());
    EXPECT_TRUE(std::filesystem::is_directory(root));
    // Zeroed first, so that if stat fails the mode compares as 0 and the check below fails instead
    // of reading garbage.
    struct stat st {};
    ::stat(root.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(folder->PathOf("prefs.sqlite"), root / "prefs.sqlite");
    EXPECT_TRUE(DataFolder::Create(root).has_value());  // existing folder

    // A regular file stands where a parent folder is needed. Nothing can be created beneath it,
    // and Create reports that with an empty optional.
    const auto file = temp / "plain";
    ASSERT_TRUE(AtomicWriteFile(file, "x"));
    EXPECT_FALSE(DataFolder::Create(file / "sub").has_value());
}

// Follows one lock through its states: held, refused to a second object in the same process,
// refused to another process, freed by a kill, and unavailable when the folder does not exist.
TEST(DataFolderLock, OneHolderAtATimeAndTheLockEndsWithTheProcess) {
    TempFolder temp;
    {
        DataFolderLock first(temp.Path());
        ASSERT_EQ(first.GetState(), DataFolderLock::State::Held) << first.Reason();
        // Two objects in one process must conflict too. Classic fcntl record locks belong to the
        // process and would let the second one succeed.
        DataFolderLock second(temp.Path());
        EXPECT_EQ(second.GetState(), DataFolderLock::State::InUse);
        // Another process is refused as well.
        pid_t pid = ::fork();
        // The child's verdict travels as its exit code, 0 for the expected refusal. _exit also
        // keeps the destructors of the inherited lock and folder objects from running in the
        // child.
        if (pid == 0) ::_exit(DataFolderLock(temp.Path()).GetState() == DataFolderLock::State::InUse ? 0 : 1);
        int status = 0;
        ::waitpid(pid, &status, 0);
        // The exit code means something only after a normal exit, hence WIFEXITED is tested first.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // A holder killed without a chance to let go leaves the folder free.
    int ready[2];
    // The pipe tells the parent when the child has tried to lock. Without it the parent could look
    // before the lock was taken and find the folder free.
    ASSERT_EQ(::pipe(ready), 0);
    pid_t holder = ::fork();
    if (holder == 0) {
        DataFolderLock held(temp.Path());
        // A byte is sent in either case, so a child that was refused the lock shows up as '-'
        // instead of leaving the parent waiting in read.
        const char state = held.GetState() == DataFolderLock::State::Held ? 'h' : '-';
        (void)!::write(ready[1], &state, 1);
        ::pause();
        ::_exit(0);
    }
    char state = 0;
    ASSERT_EQ(::read(ready[0], &state, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_EQ(state, 'h');
    // The holder is still asleep in pause with its lock object alive, so a fresh attempt has to be
    // refused.
    EXPECT_EQ(DataFolderLock(temp.Path()).GetState(), DataFolderLock::State::InUse);
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    // The kill gave the holder no chance to run a destructor, so the release comes from the kernel
    // closing its descriptors. Waiting for the child first makes sure that has happened.
    EXPECT_EQ(DataFolderLock(temp.Path()).GetState(), DataFolderLock::State::Held);
    EXPECT_TRUE(std::filesystem::is_empty(temp.Path())) << "the lock writes nothing";
    // A folder that is not there is told apart from one in use, so a caller can react differently
    // to the two.
    EXPECT_EQ(DataFolderLock(temp / "missing").GetState(), DataFolderLock::State::Unavailable);
}

// An existing folder open to others is tightened; bits are only ever taken away.
TEST(DataFolder, CreateTightensAnExistingFolder) {
    // The expected mode is the old one with group and other bits removed: 0750 & 0700 gives 0700.
    // The 0500 row shows that a missing owner write bit is not added, since 0500 & 0700 is still
    // 0500.
    const struct {
        mode_t before, after;
    } cases[] = {{0755, 0700}, {0777, 0700}, {0711, 0700}, {0700, 0700}, {0750, 0700}, {0500, 0500}};
    for (const auto& c : cases) {
        TempFolder temp;
        const auto root = temp / "tessaline";
        // The mode of a newly made directory depends on the umask, so the chmod that follows sets
        // the exact starting mode.
        std::filesystem::create_directory(root);
        ::chmod(root.c_str(), c.before);
        EXPECT_TRUE(DataFolder::Create(root).has_value());
        // The mode is restored to 0700 after this check, as a folder left at 0500 would not let
        // its entries be removed.
        EXPECT_EQ(ModeOf(root), c.after) << std::oct << c.before;
        ::chmod(root.c_str(), 0700);
    }
}

// Everything the atomic writer puts in the data folder is owner-only, whatever the umask or the mode asked
// for, and replacing a file made by an older build gives it the same mode.
TEST(FileIo, AtomicWriteMakesOwnerOnlyFiles) {
    // With nothing masked out, the mode found afterwards is the one the writer chose. Under a
    // common umask of 022 a request for 0666 would already come out as 0644.
    const Umask open(0);
    // The result is the request limited to owner read and write: 0644 & 0600 gives 0600, while
    // 0400 stays 0400 and is not widened.
    const struct { mode_t asked, expected; } cases[] = {{0600, 0600}, {0644, 0600}, {0666, 0600}, {0400, 0400}};
    for (const auto& c : cases) {
        TempFolder temp;
        const auto path = temp / "Levels.json";
        ASSERT_TRUE(AtomicWriteFile(path, "[]", c.asked));
        EXPECT_EQ(ModeOf(path), c.expected) << std::oct << c.asked;
    }
    TempFolder temp;
    const auto path = temp / "Levels.json";
    // The unnamed stream closes at the end of this statement, so the old content is in the file
    // before its mode is changed and it is replaced.
    std::ofstream(path) << "old";
    ::chmod(path.c_str(), 0644);
    ASSERT_TRUE(AtomicWriteFile(path, "new", 0644));
    EXPECT_EQ(ModeOf(path), 0600u);
    EXPECT_EQ(ReadFile(path), "new");
}

// The same failure of the same file is logged once (a full disk would log it on every save); a success
// ends it.
TEST(FileIo, ARepeatedWriteFailureIsLoggedOnce) {
    TempFolder temp;
    ::tessaline::testing::SpdlogCapture log;
    // The parent folder does not exist yet, which makes the writes below fail in the same way
    // until it is created.
    const auto path = temp / "missing" / "Levels.json";
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(AtomicWriteFile(path, "x"));
    EXPECT_EQ(log.Lines("error").size(), 1u) << log.Text();
    // Once the folder exists the write succeeds, and that success clears the remembered failure.
    // After the folder is removed the same error counts as new, which brings the total from one
    // line to two.
    std::filesystem::create_directory(temp / "missing");
    EXPECT_TRUE(AtomicWriteFile(path, "x"));
    std::filesystem::remove_all(temp / "missing");
    EXPECT_FALSE(AtomicWriteFile(path, "x"));
    EXPECT_EQ(log.Lines("error").size(), 2u) << log.Text();
}

TEST(FileIo, AtomicWriteReplacesAndReadsBack) {
    TempFolder temp;
    const auto path = temp / "Levels.json";
    EXPECT_FALSE(ReadFile(path).has_value());
    ASSERT_TRUE(AtomicWriteFile(path, "first"));
    // The length is passed because a plain C string would end at the embedded NUL, after 3 of the
    // 7 bytes.
    ASSERT_TRUE(AtomicWriteFile(path, std::string("sec\0ond", 7)));
    EXPECT_EQ(ReadFile(path), std::string("sec\0ond", 7));
    // An empty file reads back as an empty string, which is distinct from the empty optional an
    // absent file gave above.
    ASSERT_TRUE(AtomicWriteFile(path, ""));
    EXPECT_EQ(ReadFile(path), "");
    EXPECT_EQ(ListFiles(temp.Path()), std::vector<std::filesystem::path>{path});  // no temporaries left
}

// Covers two points of failure: a missing folder, where no temporary can be made, and a rename
// that is refused after the temporary has been filled.
TEST(FileIo, FailedAtomicWriteKeepsTheOldFile) {
    TempFolder temp;
    const auto path = temp / "config.json";
    ASSERT_TRUE(AtomicWriteFile(path, "old"));
    EXPECT_FALSE(AtomicWriteFile(temp / "missing" / "config.json", "new"));
    // The target is a folder: rename fails after the data was written.
    std::filesystem::create_directory(temp / "dir");
    std::filesystem::create_directory(temp / "dir" / "inner");
    EXPECT_FALSE(AtomicWriteFile(temp / "dir" / "inner", "new"));
    // ListFiles leaves out folders, so "inner" does not appear here. An empty list therefore means
    // that the temporary was cleaned up after the failed rename.
    EXPECT_EQ(ListFiles(temp / "dir"), std::vector<std::filesystem::path>{});
    EXPECT_EQ(ReadFile(path), "old");
}

// A child replaces the file with alternating whole contents and is killed at random moments; the file is
// always one complete version.
TEST(FileIo, AKilledWriterNeverLeavesAPartialFile) {
    TempFolder temp;
    const auto path = temp / "Levels.json";
    // The two versions differ in letter and in length, so a cut file matches neither, and neither
    // does one with b written over the start of a.
    const std::string a(300000, 'a');
    const std::string b(200000, 'b');
    ASSERT_TRUE(AtomicWriteFile(path, a));
    std::mt19937 rng(std::random_device{}());
    for (int round = 0; round < 30; ++round) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The loop has no exit and the child ends by SIGKILL alone. The first write, at i = 0,
            // is b, so the file changes at once from the a written above or left by an earlier
            // round.
            for (int i = 0;; ++i) AtomicWriteFile(path, i % 2 ? a : b);
        }
        ::usleep(static_cast<useconds_t>(rng() % 20000));
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        // The child has been reaped by now, so nobody writes to the file while it is read and
        // compared.
        auto content = ReadFile(path);
        ASSERT_TRUE(content.has_value());
        ASSERT_TRUE(*content == a || *content == b) << "partial file of " << content->size() << " bytes";
    }
    // What the killed writers left is swept at the next start.
    SweepStaleTemporaries(temp.Path());
    // The killed children were waited for, so the process ids in their leftover names count as
    // gone and the sweep may remove them.
    EXPECT_EQ(ListFiles(temp.Path()), std::vector<std::filesystem::path>{path});
}

// Only temporaries of the atomic writer whose process is gone are removed; nothing else in the folder.
TEST(FileIo, SweepRemovesOnlyStaleTemporaries) {
    // A temporary's name is the target name, then ".tmp-", the writer's process id, "-" and a
    // number. Rows that miss a part of this, have a non-numeric id or carry a further suffix must
    // survive even though the dead id appears in most of them.
    TempFolder temp;
    const std::string dead = std::to_string(DeadPid());
    const std::string self = std::to_string(::getpid());
    const std::string parent = std::to_string(::getppid());
    const struct {
        std::string name;
        bool removed;
    } cases[] = {
        {"Levels.json.tmp-" + dead + "-0", true},
        {"remote_config.cache.tmp-" + dead + "-17", true},
        {"Levels.json.tmp-" + self + "-3", false},    // this run is writing it
        {"Levels.json.tmp-" + parent + "-3", false},  // a live process is writing it
        {"Levels.json", false},
        {"prefs.sqlite", false},
        {"notes.tmp-" + dead, false},
        {"notes.tmp-" + dead + "-", false},
        {"notes.tmp-x-1", false},
        {".tmp-" + dead + "-1", false},
        {"Levels.json.tmp-" + dead + "-1.bak", false},
    };
    for (const auto& c : cases) ASSERT_TRUE(AtomicWriteFile(temp / c.name, "x"));
    // These entries have matching names but must stay: a folder and a link are not regular files,
    // and the file in "sub" lies below the folder being swept.
    std::filesystem::create_directory(temp / ("dir.tmp-" + dead + "-1"));
    std::filesystem::create_directory(temp / "sub");
    ASSERT_TRUE(AtomicWriteFile(temp / "sub" / ("Levels.json.tmp-" + dead + "-1"), "x"));
    std::filesystem::create_symlink(temp / "Levels.json", temp / ("link.tmp-" + dead + "-1"));

    // The result counts removed files, here the two rows marked true. A higher number would mean
    // that the folder, the link or the nested file was taken too.
    EXPECT_EQ(SweepStaleTemporaries(temp.Path()), 2);
    for (const auto& c : cases) EXPECT_EQ(std::filesystem::exists(temp / c.name), !c.removed) << c.name;
    EXPECT_TRUE(std::filesystem::is_directory(temp / ("dir.tmp-" + dead + "-1")));
    EXPECT_TRUE(std::filesystem::exists(temp / "sub" / ("Levels.json.tmp-" + dead + "-1")));
    EXPECT_TRUE(std::filesystem::is_symlink(temp / ("link.tmp-" + dead + "-1")));
    // This test looks at the name alone and does not ask whether process 12 is running. The sweep
    // adds that question.
    EXPECT_TRUE(IsAtomicWriteTemporary("Levels.json.tmp-12-0"));
    EXPECT_FALSE(IsAtomicWriteTemporary("Levels.json"));
}

// A file opened for appending is a regular, owner-only file at that very path: a link there is moved aside
// and never followed, other kinds of file are refused.
TEST(FileIo, OpenForAppendNeverFollowsALink) {
    const Umask open(0);
    // `make` puts something at the log path before the open, and `opens` says whether a descriptor
    // must come back. `linkMoved` says whether what was there had to be set aside first.
    struct Case {
        const char* name;
        std::function<void(const TempFolder&, const std::filesystem::path&)> make;
        bool opens;
        bool linkMoved = false;
        std::string before;  // content the file keeps
    };
    const Case cases[] = {
        {"missing", [](auto&, auto&) {}, true},
        {"existing and loose",
         [](auto&, const std::filesystem::path& p) {
             std::ofstream(p) << "kept\n";
             ::chmod(p.c_str(), 0666);
         },
         true, false, "kept\n"},
        {"link to a file",
         [](const TempFolder& t, const std::filesystem::path& p) {
             std::ofstream(t / "victim") << "secret";
             std::filesystem::create_symlink(t / "victim", p);
         },
         true, true},
        {"dangling link",
         [](const TempFolder& t, const std::filesystem::path& p) { std::filesystem::create_symlink(t / "nowhere", p); },
         true, true},
        {"fifo", [](auto&, const std::filesystem::path& p) { ::mkfifo(p.c_str(), 0600); }, false},
        {"folder", [](auto&, const std::filesystem::path& p) { std::filesystem::create_directory(p); }, false},
        {"hard link to a file",
         [](const TempFolder& t, const std::filesystem::path& p) {
             // A hard link is a regular file to lstat and differs from a plain one only in its
             // link count. The looser mode set here lets the test notice if the shared file was
             // tightened through the link.
             std::ofstream(t / "victim") << "secret";
             ::chmod((t / "victim").c_str(), 0644);
             std::filesystem::create_hard_link(t / "victim", p);
         },
         true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder temp;
        const auto path = temp / "Current.log";
        c.make(temp, path);
        // For the FIFO this call has to return with an error. A plain blocking open for writing
        // would wait until a reader appeared.
        auto opened = OpenForAppend(path);
        ASSERT_EQ(opened.fd >= 0, c.opens) << opened.error;
        EXPECT_EQ(opened.movedLink.has_value(), c.linkMoved);
        if (!c.opens) {
            EXPECT_FALSE(opened.error.empty());
            continue;
        }
        ASSERT_EQ(::write(opened.fd, "line\n", 5), 5);
        ::close(opened.fd);
        EXPECT_FALSE(std::filesystem::is_symlink(path));
        EXPECT_EQ(ModeOf(path), 0600u);
        // A file that was kept still has its old text in front, "kept\nline\n". After a link was
        // moved aside the file is new and holds just "line\n".
        EXPECT_EQ(ReadFile(path), c.before + "line\n");
        if (c.linkMoved) {
            // symlink_status looks at the moved entry itself. Following it would report the
            // dangling link as missing.
            EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(*opened.movedLink)));
            if (std::filesystem::exists(temp / "victim")) {
                EXPECT_EQ(ReadFile(temp / "victim"), "secret");
                // A moved hard link is the same file as the victim, so an unchanged 0644 shows
                // that its mode was left alone. The symlink case set no mode on its victim, so it
                // is skipped here.
                if (!std::filesystem::is_symlink(*opened.movedLink)) EXPECT_EQ(ModeOf(temp / "victim"), 0644u);
            }
        }
    }
}

// With a limit of 10 bytes, "small" (5) stays and "large enough" (12) is renamed to the ".1" file.
// The next rotation replaces that file, so history does not grow beyond one.
TEST(FileIo, RotateIfLargerKeepsOneOlderFile) {
    TempFolder temp;
    const auto path = temp / "Current.log";
    const auto old = temp / "Current.log.1";
    EXPECT_FALSE(RotateIfLarger(path, 10));  // absent
    ASSERT_TRUE(AtomicWriteFile(path, "small"));
    EXPECT_FALSE(RotateIfLarger(path, 10));
    ASSERT_TRUE(AtomicWriteFile(path, "large enough"));
    EXPECT_TRUE(RotateIfLarger(path, 10));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(ReadFile(old), "large enough");
    ASSERT_TRUE(AtomicWriteFile(path, "second large one"));
    EXPECT_TRUE(RotateIfLarger(path, 10));
    EXPECT_EQ(ReadFile(old), "second large one");
    EXPECT_EQ(ListFiles(temp.Path()), std::vector<std::filesystem::path>{old});

    // A folder or FIFO in the way of the older file is moved aside, and the rotation goes on.
    for (const char* kind : {"folder", "fifo"}) {
        SCOPED_TRACE(kind);
        TempFolder t;
        // What occupies the older file's name cannot simply be replaced by a rename in the folder
        // case, so it has to be moved to ".aside" before the log can take that name.
        const auto log = t / "Current.log", older = t / "Current.log.1";
        if (std::string(kind) == "folder")
            std::filesystem::create_directory(older);
        else
            ASSERT_EQ(::mkfifo(older.c_str(), 0600), 0);
        ASSERT_TRUE(AtomicWriteFile(log, "large enough"));
        std::string error;
        EXPECT_TRUE(RotateIfLarger(log, 10, &error)) << error;
        EXPECT_EQ(ReadFile(older), "large enough");
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(t / "Current.log.1.aside")));
    }

    // A link is not followed (nor its target renamed).
    ASSERT_TRUE(AtomicWriteFile(temp / "big", std::string(100, 'b')));
    // The target is 100 bytes, well over the limit, so following the link would trigger a
    // rotation. The rotations above left this path free for the link.
    std::filesystem::create_symlink(temp / "big", path);
    EXPECT_FALSE(RotateIfLarger(path, 10));
    EXPECT_TRUE(std::filesystem::is_symlink(path));
}

TEST(FileIo, ListDeleteAndAppend) {
    TempFolder temp;
    EXPECT_TRUE(ListFiles(temp / "absent").empty());
    // Created out of order on purpose, since the listing is expected sorted by name. "queue-3.tmp"
    // has the right prefix but the wrong ending, so both filters must hold.
    for (const char* name : {"queue-2.jsonl", "queue-1.jsonl", "other.txt", "queue-3.tmp"}) {
        ASSERT_TRUE(AtomicWriteFile(temp / name, "x"));
    }
    // Matches prefix and ending but is a folder, so it must not be listed.
    std::filesystem::create_directory(temp / "queue-dir.jsonl");
    EXPECT_EQ(ListFiles(temp.Path(), "queue-", ".jsonl"),
              (std::vector<std::filesystem::path>{temp / "queue-1.jsonl", temp / "queue-2.jsonl"}));

    // Success means that the file is no longer there, so deleting it a second time also returns
    // true.
    EXPECT_TRUE(DeleteFile(temp / "queue-1.jsonl"));
    EXPECT_TRUE(DeleteFile(temp / "queue-1.jsonl"));  // already gone
    EXPECT_FALSE(std::filesystem::exists(temp / "queue-1.jsonl"));

    {
        auto file = AppendFile::Open(temp / "queue-2.jsonl");
        ASSERT_TRUE(file.has_value());
        EXPECT_TRUE(file->Write("{\"a\":1}\n"));
        // Moving hands the descriptor over, so the source reports itself closed and the two
        // objects do not both close it.
        AppendFile moved = std::move(*file);
        EXPECT_FALSE(file->IsOpen());
        EXPECT_TRUE(moved.Write("{\"b\":2}\n"));
        EXPECT_TRUE(moved.Sync());
    }
    // The leading "x" was in the file before it was opened, which shows that opening keeps
    // existing content and that both writes landed behind it in order.
    EXPECT_EQ(ReadFile(temp / "queue-2.jsonl"), "x{\"a\":1}\n{\"b\":2}\n");
    EXPECT_FALSE(AppendFile::Open(temp / "absent" / "f").has_value());
}

}  // namespace
}  // namespace tessaline::platform::files
