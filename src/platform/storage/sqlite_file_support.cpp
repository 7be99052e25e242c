#include "platform/storage/sqlite_file_support.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace tessaline::platform::storage::sqlite_files {

bool IsCorruption(int code, bool schemaStep) {
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT ||
           (schemaStep && (primary == SQLITE_ERROR || primary == SQLITE_SCHEMA || primary == SQLITE_MISMATCH));
}

int PrepareFile(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return errno;
    int err = 0;
    if (::fchmod(fd, 0600) != 0) err = errno;
    ::close(fd);
    return err;
}

std::filesystem::path WithSuffix(const std::filesystem::path& path, std::string_view suffix) {
    return std::filesystem::path(path.native() + std::string(suffix));
}

}  // namespace tessaline::platform::storage::sqlite_files
