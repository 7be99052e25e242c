/*
 * Finds and creates the folder for persistent data, and locks it so that two games do not use it
 * at once. The path comes from the caller, else from the XDG variable, else from the home folder.
 * The lock is an flock on the directory itself, held for as long as the lock object keeps its
 * descriptor open.
 */
#include "platform/files/data_folder.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <spdlog/spdlog.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/files/file_io.hpp"

namespace tessaline::platform::files {

std::filesystem::path DataFolder::Resolve(const std::optional<std::filesystem::path>& dataDir,
                                          std::string_view xdgDataHome, std::string_view home) {
    if (dataDir && !dataDir->empty()) return *dataDir;
    std::filesystem::path xdg(xdgDataHome);
    // A relative XDG path is ignored: "data" leads to .local/share/tessaline under home.
    if (!xdg.empty() && xdg.is_absolute()) return xdg / "tessaline";
    return std::filesystem::path(home) / ".local" / "share" / "tessaline";
}

std::filesystem::path DataFolder::Resolve(const std::optional<std::filesystem::path>& dataDir) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::string home;
    // An empty HOME counts as unset; the password database is asked next, and the current
    // directory is the last resort.
    if (const char* h = std::getenv("HOME"); h && *h) {
        home = h;
    } else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) {
        home = pw->pw_dir;
    } else {
        home = ".";
    }
    return Resolve(dataDir, xdg ? xdg : "", home);
}

std::optional<DataFolder> DataFolder::Create(const std::optional<std::filesystem::path>& dataDir) {
    auto root = Resolve(dataDir);
    if (!EnsurePrivateDirectory(root)) {
        spdlog::error("Data folder {} cannot be created", root.string());
        return std::nullopt;
    }
    return DataFolder(root);
}

// The files:: qualifier reaches the free function; the bare name would find this member.
int DataFolder::SweepStaleTemporaries() const { return files::SweepStaleTemporaries(_root); }

DataFolderLock::DataFolderLock(const std::filesystem::path& root) {
    // O_CLOEXEC keeps programs started by the game from inheriting the descriptor and holding the
    // lock after it exits.
    _fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (_fd < 0) {
        _reason = std::string("the folder cannot be opened: ") + std::strerror(errno);
        return;
    }
    int rc;
    // LOCK_NB fails at once instead of waiting for the other holder; only an interrupted call is
    // tried again.
    do rc = ::flock(_fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc == 0) {
        _state = State::Held;
        return;
    }
    // Saved first, because the calls that follow may change errno.
    const int error = errno;
    _state = error == EWOULDBLOCK ? State::InUse : State::Unavailable;
    _reason = error == EWOULDBLOCK ? "another game is running on it" : std::string("no lock: ") + std::strerror(error);
    ::close(_fd);
    _fd = -1;
}

// Closing the descriptor releases the lock. After a failed attempt _fd is -1, so nothing is closed
// twice.
DataFolderLock::~DataFolderLock() {
    if (_fd >= 0) ::close(_fd);
}

}  // namespace tessaline::platform::files
