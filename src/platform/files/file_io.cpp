#include "platform/files/file_io.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <spdlog/spdlog.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace tessaline::platform::files {

namespace {

std::string ErrnoText(int err) {
    return std::error_code(err, std::generic_category()).message();
}

bool WriteAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

bool SyncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

std::atomic<unsigned> g_tempCounter{0};

}  // namespace

bool AtomicWriteFile(const std::filesystem::path& path, std::string_view bytes, mode_t mode) {
    const auto folder = path.parent_path();
    const auto temp = std::filesystem::path(path.native() + ".tmp-" + std::to_string(::getpid()) + "-" +
                                            std::to_string(g_tempCounter.fetch_add(1)));
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) {
        spdlog::error("Cannot write {}: {}", path.string(), ErrnoText(errno));
        return false;
    }
    bool ok = WriteAll(fd, bytes);
    int err = ok ? 0 : errno;
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        err = errno;
    }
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
        spdlog::error("Cannot write {}: {}", path.string(), ErrnoText(err));
        return false;
    }
    if (!SyncFolder(folder)) {
        spdlog::warn("Wrote {} but could not sync its folder: {}", path.string(), ErrnoText(errno));
    }
    return true;
}

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) spdlog::error("Cannot read {}: {}", path.string(), ErrnoText(errno));
        return std::nullopt;
    }
    std::string out;
    struct stat st {};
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

bool EnsureDirectory(const std::filesystem::path& path, mode_t mode) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return true;
    std::filesystem::path current;
    for (const auto& part : path) {
        current /= part;
        if (std::filesystem::is_directory(current, ec)) continue;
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
        if (name.size() < prefix.size() + suffix.size()) continue;
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        if (name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) continue;
        out.push_back(it->path());
    }
    std::sort(out.begin(), out.end());
    return out;
}

bool DeleteFile(const std::filesystem::path& path) {
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
    spdlog::error("Cannot delete {}: {}", path.string(), ErrnoText(errno));
    return false;
}

std::optional<AppendFile> AppendFile::Open(const std::filesystem::path& path, mode_t mode) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, mode);
    if (fd < 0) {
        spdlog::error("Cannot open {} for appending: {}", path.string(), ErrnoText(errno));
        return std::nullopt;
    }
    return AppendFile(fd, path);
}

AppendFile::AppendFile(AppendFile&& other) noexcept : _fd(other._fd), _path(std::move(other._path)) {
    other._fd = -1;
}

AppendFile& AppendFile::operator=(AppendFile&& other) noexcept {
    if (this != &other) {
        Close();
        _fd = other._fd;
        _path = std::move(other._path);
        other._fd = -1;
    }
    return *this;
}

AppendFile::~AppendFile() {
    Close();
}

bool AppendFile::Write(std::string_view bytes) {
    if (_fd < 0) return false;
    if (!WriteAll(_fd, bytes)) {
        spdlog::error("Cannot append to {}: {}", _path.string(), ErrnoText(errno));
        return false;
    }
    return true;
}

bool AppendFile::Sync() {
    return _fd >= 0 && ::fsync(_fd) == 0;
}

void AppendFile::Close() {
    if (_fd >= 0) ::close(_fd);
    _fd = -1;
}

}  // namespace tessaline::platform::files
