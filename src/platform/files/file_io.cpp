/*
 * Writes, reads, lists, rotates and deletes files straight through POSIX calls, reporting failure
 * as a return value together with a log line or an error text. A whole-file save goes to a
 * uniquely named temporary beside the target, is synced, then renamed over it; the process id in
 * that name lets a later sweep tell abandoned temporaries from live ones. Failures of such saves
 * share one mutex-guarded table, so a repeating error is logged once per target. Appending goes
 * through a guarded open that accepts only a regular file with a single name, and AppendFile then
 * owns the descriptor until it is closed or moved.
 */
#include "platform/files/file_io.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <spdlog/spdlog.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <system_error>

namespace tessaline::platform::files {

namespace {

std::string ErrnoText(int err) { return std::error_code(err, std::generic_category()).message(); }

// Loops because write may take only part of the bytes. On false, errno still holds the reason,
// which callers read before making another system call. Empty input succeeds without a call.
bool WriteAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            // A signal arrived before anything was written, so the same range is tried again.
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// A rename is an entry in the folder, so it outlasts a power loss only once the folder itself is
// synced. A bare file name has an empty parent path, which stands for the current folder here.
bool SyncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Keeps the temporary names of one process apart when several threads save at once; the process id
// keeps processes apart.
std::atomic<unsigned> g_tempCounter{0};

constexpr std::string_view kTempMark = ".tmp-";

bool AllDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The writer's process id of a temporary's name, or 0 when the name is not one.
long TemporaryOwner(std::string_view name) {
    // For "prefs.json.tmp-1234-7" the mark is found at 10, the tail is "1234-7", the dash is at 4
    // and the result is 1234. Searching from the end lets the target's own name contain the mark.
    const auto mark = name.rfind(kTempMark);
    if (mark == std::string_view::npos || mark == 0) return 0;
    const auto tail = name.substr(mark + kTempMark.size());
    const auto dash = tail.find('-');
    // Both numbers must be non-empty and purely digits, so "12-3-4" or "12-x" is not taken for a
    // temporary and the sweep leaves such a file alone.
    if (dash == std::string_view::npos || !AllDigits(tail.substr(0, dash)) || !AllDigits(tail.substr(dash + 1)))
        return 0;
    // At most nine digits keeps the value below 1,000,000,000, so stol cannot throw and the cast
    // to pid_t cannot overflow.
    if (dash > 9) return 0;
    return std::stol(std::string(tail.substr(0, dash)));
}

// Signal 0 delivers nothing and only checks that the process exists; EPERM means it exists but
// belongs to another user. The pid must be positive, since 0 would address the caller's own
// process group.
bool ProcessRuns(long pid) { return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM; }

// Atomic writes that failed, by target, with the reason logged: the same failure again (a full disk on every
// save) is not logged again until a write of that target succeeds.
std::mutex g_failingMutex;
// Maps a target path to the errno last logged for it. An entry exists only while the latest write
// of that target has failed.
std::map<std::string, int, std::less<>> g_failing;

void WriteFailed(const std::filesystem::path& path, int err) {
    {
        std::lock_guard lock(g_failingMutex);
        // try_emplace leaves an existing entry as it is, so the old code can be compared: ENOSPC
        // twice logs once, while ENOSPC followed by EACCES logs both.
        auto [it, added] = g_failing.try_emplace(path.native(), err);
        if (!added && it->second == err) return;
        it->second = err;
    }
    spdlog::error("Cannot write {}: {}", path.string(), ErrnoText(err));
}

void WriteSucceeded(const std::filesystem::path& path) {
    {
        std::lock_guard lock(g_failingMutex);
        // Returns silently unless this target had failed before, so ordinary saves log nothing and
        // a recovery is logged once.
        if (g_failing.empty() || g_failing.erase(path.native()) == 0) return;
    }
    spdlog::info("Wrote {} again", path.string());
}

}  // namespace

bool AtomicWriteFile(const std::filesystem::path& path, std::string_view bytes, mode_t mode) {
    const auto folder = path.parent_path();
    // The temporary sits in the target's folder because rename replaces a file in one step only
    // within one filesystem.
    const auto temp = std::filesystem::path(path.native() + std::string(kTempMark) + std::to_string(::getpid()) + "-" +
                                            std::to_string(g_tempCounter.fetch_add(1)));
    // O_EXCL makes the open fail instead of reusing a file that already has this name. The mask
    // turns 0644 into 0600 and leaves 0400 as it is.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode & 0600);
    if (fd < 0) {
        WriteFailed(path, errno);
        return false;
    }
    bool ok = WriteAll(fd, bytes);
    // errno is saved right after each failing step, because the close and unlink that follow may
    // overwrite it.
    int err = ok ? 0 : errno;
    // The data must reach the disk before the rename; otherwise a crash could leave the new name
    // pointing at an empty or partial file.
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        err = errno;
    }
    // The descriptor is closed on failure too, but a close error counts only when nothing failed
    // earlier, so the first reason is the one reported.
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        WriteFailed(path, err);
        return false;
    }
    // The target already has its new content at this point, so a failed folder sync is only a
    // warning and the write still counts as done.
    if (!SyncFolder(folder)) {
        spdlog::warn("Wrote {} but could not sync its folder: {}", path.string(), ErrnoText(errno));
    }
    WriteSucceeded(path);
    return true;
}

// An empty file gives an empty string, which callers can tell apart from the nullopt of a missing
// or unreadable one.
std::optional<std::string> ReadFile(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) spdlog::error("Cannot read {}: {}", path.string(), ErrnoText(errno));
        return std::nullopt;
    }
    std::string out;
    struct stat st {};
    // The size is only a hint to avoid regrowing the string. The loop reads until end of file, so
    // a file that grows or shrinks meanwhile is still read correctly.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) out.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    while (true) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            spdlog::error("Cannot read {}: {}", path.string(), ErrnoText(errno));
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return out;
}

bool IsAtomicWriteTemporary(std::string_view fileName) { return TemporaryOwner(fileName) > 0; }

int SweepStaleTemporaries(const std::filesystem::path& folder) {
    int removed = 0;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const long owner = TemporaryOwner(name);
        // This process's own temporaries are skipped because another thread may be writing one
        // now. If a dead writer's id has been reused by a running process, its file simply stays
        // for a later sweep.
        if (owner <= 0 || owner == ::getpid() || ProcessRuns(owner)) continue;
        struct stat st {};
        // lstat looks at the entry itself, so a symbolic link with a matching name is not regular
        // and is kept.
        if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (::unlink(it->path().c_str()) == 0) {
            ++removed;
            spdlog::info("Removed {} left by an interrupted write ({} bytes)", it->path().string(),
                         static_cast<long long>(st.st_size));
        } else {
            const int err = errno;
            spdlog::warn("Cannot remove {}: {}", it->path().string(), ErrnoText(err));
        }
    }
    return removed;
}

bool EnsurePrivateDirectory(const std::filesystem::path& path) {
    if (!EnsureDirectory(path, 0700)) return false;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && (st.st_mode & 0077) != 0) {
        // Only takes bits away: 0755 becomes 0700 and 0570 becomes 0500. A chmod that fails is
        // logged, and the result is still true because the folder exists.
        const mode_t tightened = st.st_mode & 0700;
        if (::chmod(path.c_str(), tightened) == 0) {
            spdlog::info("Folder {} was open to other users (mode {:o}); made it owner-only", path.string(),
                         static_cast<unsigned>(st.st_mode & 0777));
        } else {
            const int err = errno;
            spdlog::warn("Folder {} is open to other users (mode {:o}) and cannot be changed: {}", path.string(),
                         static_cast<unsigned>(st.st_mode & 0777), ErrnoText(err));
        }
    }
    return true;
}

namespace {
// "<path><suffix>", or with "-2", "-3", ... appended when that name is taken.
std::filesystem::path FreeSiblingName(const std::filesystem::path& path, const char* suffix) {
    const std::string base = path.native() + suffix;
    struct stat st {};
    // lstat counts a dangling symbolic link as taken, where stat would report the name as free.
    if (::lstat(base.c_str(), &st) != 0) return base;
    for (int n = 2; n < 1000; ++n) {
        const std::string name = base + "-" + std::to_string(n);
        if (::lstat(name.c_str(), &st) != 0) return name;
    }
    return base + "-" + std::to_string(::getpid());
}
}  // namespace

AppendOpenResult OpenForAppend(const std::filesystem::path& path, mode_t mode) {
    AppendOpenResult result;
    constexpr int kFlags = O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    int fd = ::open(path.c_str(), kFlags, mode);
    // O_NOFOLLOW reports a link at the last component as ELOOP, but a loop among the parent
    // folders gives the same code, so lstat confirms it before anything is moved.
    if (fd < 0 && errno == ELOOP) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
            const auto aside = std::filesystem::path(path.native() + ".symlink");
            if (::rename(path.c_str(), aside.c_str()) != 0) {
                const int err = errno;
                result.error = "a symbolic link that cannot be moved aside: " + ErrnoText(err);
                return result;
            }
            result.movedLink = aside;
            // The rename moved the link, not its target. O_EXCL now insists on creating the file,
            // so anything that appeared at the path meanwhile makes the open fail.
            fd = ::open(path.c_str(), kFlags | O_EXCL, mode);
        } else {
            // lstat may have changed errno, so the original reason is put back for the message
            // below.
            errno = ELOOP;
        }
    }
    if (fd < 0) {
        result.error = ErrnoText(errno);
        return result;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        result.error = "not a regular file";
        return result;
    }
    if (st.st_nlink > 1 && !result.movedLink) {
        // A hard link shares the file with another name: it is neither written nor changed, but moved aside.
        ::close(fd);
        const auto aside = FreeSiblingName(path, ".hardlink");
        if (::rename(path.c_str(), aside.c_str()) != 0) {
            const int err = errno;
            result.error = "a file with other hard links that cannot be moved aside: " + ErrnoText(err);
            return result;
        }
        result.movedLink = aside;
        result.hardLink = true;
        fd = ::open(path.c_str(), kFlags | O_EXCL, mode);
        // Refills st from the new file, so the mode check below judges that file and not the one
        // moved aside.
        if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) {
            if (fd >= 0) ::close(fd);
            result.error = fd < 0 ? ErrnoText(errno) : "not a regular file of its own";
            return result;
        }
    }
    // open applies the umask to a new file and leaves an existing file's mode alone, so the exact
    // mode is set here.
    if ((st.st_mode & 07777) != mode) ::fchmod(fd, mode);
    ::fcntl(fd, F_SETFL, O_WRONLY | O_APPEND);  // clears O_NONBLOCK (only there to not hang on a FIFO)
    result.fd = fd;
    return result;
}

// False means either that no rotation was needed or that it failed; only the failure fills error.
// A descriptor already open on path follows the renamed file, so a writer must reopen path to
// reach a new one.
bool RotateIfLarger(const std::filesystem::path& path, std::uintmax_t maxBytes, std::string* error) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    // The limit itself is allowed: with maxBytes 1000, a file of 1000 bytes stays and one of 1001
    // is rotated.
    if (static_cast<std::uintmax_t>(st.st_size) <= maxBytes) return false;
    const auto old = std::filesystem::path(path.native() + ".1");
    struct stat previous {};
    if (::lstat(old.c_str(), &previous) == 0 && !S_ISREG(previous.st_mode)) {
        // A folder, link or FIFO in the way of the rotation is moved aside, never replaced or written through.
        const auto aside = FreeSiblingName(old, ".aside");
        if (::rename(old.c_str(), aside.c_str()) != 0) {
            const int err = errno;
            if (error) *error = "cannot move " + old.string() + " (not a regular file) aside: " + ErrnoText(err);
            return false;
        }
        spdlog::warn("{} is not a regular file; moved it to {}", old.string(), aside.string());
    }
    if (::rename(path.c_str(), old.c_str()) != 0) {
        const int err = errno;
        if (error) *error = "cannot rename " + path.string() + ": " + ErrnoText(err);
        return false;
    }
    return true;
}

bool EnsureDirectory(const std::filesystem::path& path, mode_t mode) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return true;
    std::filesystem::path current;
    for (const auto& part : path) {
        current /= part;
        if (std::filesystem::is_directory(current, ec)) continue;
        // EEXIST is tolerated because another process may create the folder between the check and
        // mkdir. If the name belongs to a plain file instead, a later mkdir or the final check
        // fails.
        if (::mkdir(current.c_str(), mode) != 0 && errno != EEXIST) {
            spdlog::error("Cannot create folder {}: {}", current.string(), ErrnoText(errno));
            return false;
        }
    }
    return std::filesystem::is_directory(path, ec);
}

std::vector<std::filesystem::path> ListFiles(const std::filesystem::path& folder, std::string_view prefix,
                                             std::string_view suffix) {
    std::vector<std::filesystem::path> out;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec), end;
    if (ec) return out;
    for (; it != end; it.increment(ec)) {
        if (ec) break;
        std::error_code typeEc;
        if (!it->is_regular_file(typeEc)) continue;
        const std::string name = it->path().filename().string();
        // Prefix and suffix may not overlap: with "ab" and "bc", the name "abc" has 3 characters,
        // fewer than 4, and is skipped. This also keeps the subtraction below from wrapping
        // around.
        if (name.size() < prefix.size() + suffix.size()) continue;
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        if (name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) continue;
        out.push_back(it->path());
    }
    // Directory order is unspecified. The sort compares text, so "log-10" comes before "log-9".
    std::sort(out.begin(), out.end());
    return out;
}

bool DeleteFile(const std::filesystem::path& path) {
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
    spdlog::error("Cannot delete {}: {}", path.string(), ErrnoText(errno));
    return false;
}

std::optional<AppendFile> AppendFile::Open(const std::filesystem::path& path, mode_t mode) {
    auto opened = OpenForAppend(path, mode);
    // Reported before the descriptor is checked, because the link may have been moved even though
    // opening the new file then failed.
    if (opened.movedLink)
        spdlog::warn("{} {}; moved it to {} and started a new file", path.string(), opened.MovedLinkText(),
                     opened.movedLink->string());
    if (opened.fd < 0) {
        spdlog::error("Cannot open {} for appending: {}", path.string(), opened.error);
        return std::nullopt;
    }
    return AppendFile(opened.fd, path);
}

AppendFile::AppendFile(AppendFile&& other) noexcept : _fd(other._fd), _path(std::move(other._path)) { other._fd = -1; }

AppendFile& AppendFile::operator=(AppendFile&& other) noexcept {
    // Without this check, self-assignment would close the very descriptor it is about to keep.
    if (this != &other) {
        Close();
        _fd = other._fd;
        _path = std::move(other._path);
        other._fd = -1;
    }
    return *this;
}

AppendFile::~AppendFile() { Close(); }

// On failure part of the bytes may already be in the file. A closed or moved-from object returns
// false without logging.
bool AppendFile::Write(std::string_view bytes) {
    if (_fd < 0) return false;
    if (!WriteAll(_fd, bytes)) {
        spdlog::error("Cannot append to {}: {}", _path.string(), ErrnoText(errno));
        return false;
    }
    return true;
}

bool AppendFile::Sync() { return _fd >= 0 && ::fsync(_fd) == 0; }

// Resetting to -1 makes repeated calls harmless and keeps the destructor from closing a descriptor
// number that has since been reused.
void AppendFile::Close() {
    if (_fd >= 0) ::close(_fd);
    _fd = -1;
}

}  // namespace tessaline::platform::files
