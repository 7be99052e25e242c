#pragma once
// Small file helpers. Failures are values and are logged (spdlog default logger); nothing here throws.
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessaline::platform::files {

// Replaces path with bytes atomically: writes a temporary file in the same folder, fsyncs it, renames it over
// path and fsyncs the folder. Readers see the old content or the new one, never a part. On failure the old
// file is untouched, the temporary is removed, and false is returned. A new file gets mode `mode`.
bool AtomicWriteFile(const std::filesystem::path& path, std::string_view bytes, mode_t mode = 0600);

// The whole file, or nullopt when it is missing or unreadable (missing is not logged).
std::optional<std::string> ReadFile(const std::filesystem::path& path);

// Creates the folder and its missing parents (new ones with `mode`). True when it exists afterwards.
bool EnsureDirectory(const std::filesystem::path& path, mode_t mode = 0700);

// Regular files directly in folder whose names start with prefix and end with suffix, sorted by name.
// An absent folder gives an empty list.
std::vector<std::filesystem::path> ListFiles(const std::filesystem::path& folder,
                                             std::string_view prefix = {}, std::string_view suffix = {});

// Removes a file. True when it is gone afterwards (also when it never existed).
bool DeleteFile(const std::filesystem::path& path);

// A file opened for appending (created with `mode` when missing). Move-only; closes on destruction.
class AppendFile {
public:
    static std::optional<AppendFile> Open(const std::filesystem::path& path, mode_t mode = 0600);

    AppendFile(AppendFile&& other) noexcept;
    AppendFile& operator=(AppendFile&& other) noexcept;
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;
    ~AppendFile();

    // Appends all bytes (one write call for short texts, so lines from one writer stay whole).
    bool Write(std::string_view bytes);
    // fsyncs the file.
    bool Sync();
    void Close();
    bool IsOpen() const { return _fd >= 0; }
    const std::filesystem::path& Path() const { return _path; }

private:
    AppendFile(int fd, std::filesystem::path path) : _fd(fd), _path(std::move(path)) {}
    int _fd = -1;
    std::filesystem::path _path;
};

}  // namespace tessaline::platform::files
