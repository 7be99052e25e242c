/*
 * Readies the files around an SQLite database before it is opened, and clears them away when the
 * database turns out unreadable. A store checks the companions, prepares the main file, opens it,
 * and classes a failure by its result code; on corruption it closes its connection, then moves the
 * files aside.
 */
#include "platform/storage/sqlite_file_support.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <spdlog/spdlog.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace tessaline::platform::storage::sqlite_files {

bool IsCorruption(int code, bool schemaStep) {
    // Extended codes carry the primary code in the low byte: 267 & 0xff is 11, SQLITE_CORRUPT.
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT ||
           (schemaStep && (primary == SQLITE_ERROR || primary == SQLITE_SCHEMA || primary == SQLITE_MISMATCH));
}

// Call it before SQLite opens the file: closing a descriptor drops the POSIX locks this process
// holds on that file.
int PrepareFile(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return errno;
    int err = 0;
    // The mode given to open applies only to a new file, so an existing one is tightened here;
    // errno is saved before close can change it.
    if (::fchmod(fd, 0600) != 0) err = errno;
    ::close(fd);
    return err;
}

bool MoveAsideNonRegularCompanions(const std::filesystem::path& path, const char* what) {
    bool ok = true;
    for (const char* suffix : {"-wal", "-shm"}) {
        const auto companion = WithSuffix(path, suffix);
        struct stat st {};
        // lstat looks at a link itself, so a link to a regular file is moved too.
        if (::lstat(companion.c_str(), &st) != 0 || S_ISREG(st.st_mode)) continue;
        std::error_code ec;
        bool moved = false;
        for (int n = 1; n < 1000 && !moved; ++n) {
            const auto target = WithSuffix(companion, ".corrupt-" + std::to_string(n));
            // symlink_status also finds a dangling link, which rename would silently replace.
            if (std::filesystem::exists(std::filesystem::symlink_status(target, ec))) continue;
            std::filesystem::rename(companion, target, ec);
            if (ec) break;
            moved = true;
            spdlog::error("{} {}: {} is not a regular file; moved it to {}", what, path.string(), companion.string(),
                          target.string());
        }
        if (!moved) {
            spdlog::error("{} {}: {} is not a regular file and could not be moved aside{}", what, path.string(),
                          companion.string(), ec ? ": " + ec.message() : "");
            ok = false;
        }
    }
    return ok;
}

std::filesystem::path WithSuffix(const std::filesystem::path& path, std::string_view suffix) {
    return std::filesystem::path(path.native() + std::string(suffix));
}

std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& path, std::string_view what) {
    std::error_code ec;
    for (int n = 1; n < 1000; ++n) {
        auto target = WithSuffix(path, ".corrupt-" + std::to_string(n));
        if (std::filesystem::exists(std::filesystem::symlink_status(target, ec))) continue;
        // The database goes first: if this fails, its log still lies beside it.
        std::filesystem::rename(path, target, ec);
        if (ec) {
            spdlog::error("{} {}: cannot move aside: {}", what, path.string(), ec.message());
            return std::nullopt;
        }
        const auto wal = WithSuffix(path, "-wal");
        if (std::filesystem::exists(std::filesystem::symlink_status(wal, ec))) {
            // With n = 2 the log becomes "<name>.corrupt-2-wal", where SQLite looks for it when
            // the moved database is opened.
            std::filesystem::rename(wal, WithSuffix(target, "-wal"), ec);
            if (ec) {
                spdlog::error("{} {}: its -wal cannot be moved aside ({}); removed", what, path.string(), ec.message());
                std::filesystem::remove(wal, ec);
            }
        }
        // SQLite can rebuild this index from the log, so it is not kept.
        std::filesystem::remove(WithSuffix(path, "-shm"), ec);
        return target;
    }
    spdlog::error("{} {}: cannot move aside: every .corrupt-<n> name is taken", what, path.string());
    return std::nullopt;
}

}  // namespace tessaline::platform::storage::sqlite_files
