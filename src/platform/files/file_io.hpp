#pragma once
// Small file helpers. Failures are values and are logged (spdlog default logger); nothing here throws.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessaline::platform::files {

// Replaces path with bytes atomically: writes a temporary file "<name>.tmp-<pid>-<n>" in the same folder,
// fsyncs it, renames it over path and fsyncs the folder. Readers see the old content or the new one, never a
// part. On failure the old file is untouched, the temporary is removed, and false is returned; the same
// failure of the same target is logged once, until a write of it succeeds. The file is owner-only: `mode`
// can take bits away from 0600, never add group or other bits.
bool AtomicWriteFile(const std::filesystem::path& path, std::string_view bytes, mode_t mode = 0600);

// True for a file name AtomicWriteFile uses for its temporaries.
bool IsAtomicWriteTemporary(std::string_view fileName);
// Removes the temporaries that interrupted AtomicWriteFile calls of processes no longer running left directly
// in folder (regular files only; nothing else is touched). Returns how many were removed; each is logged.
int SweepStaleTemporaries(const std::filesystem::path& folder);

// The whole file, or nullopt when it is missing or unreadable (missing is not logged).
std::optional<std::string> ReadFile(const std::filesystem::path& path);

// Creates the folder and its missing parents (new ones with `mode`). True when it exists afterwards.
bool EnsureDirectory(const std::filesystem::path& path, mode_t mode = 0700);
// EnsureDirectory, then takes group and other bits off the folder when it has any (logged).
bool EnsurePrivateDirectory(const std::filesystem::path& path);

// Opens path for appending without ever following a symbolic link there. A missing file is created with
// `mode`; an existing one with another mode gets `mode`. A symbolic link at path is moved aside to
// "<name>.symlink" (replacing an older one) and a new file is created; so is a file with more than one hard link,
// moved to "<name>.hardlink" (never written or changed); any other non-regular file is refused.
struct AppendOpenResult {
    int fd = -1;                                     // -1 on failure, with `error` set
    std::string error;                               // the reason, e.g. "Permission denied"
    std::optional<std::filesystem::path> movedLink;  // where a link found at path went
    bool hardLink = false;                           // movedLink was a file with other hard links
    // "was a symbolic link" or "had other hard links", for the log line about movedLink.
    const char* MovedLinkText() const { return hardLink ? "had other hard links" : "was a symbolic link"; }
};
AppendOpenResult OpenForAppend(const std::filesystem::path& path, mode_t mode = 0600);

// When the regular file at path (a link is not followed) is larger than maxBytes, renames it to
// "<name>.1", replacing an older one (a folder, link or FIFO there is moved to "<name>.1.aside" first). True when
// it was renamed; `error` is set when the rename failed.
bool RotateIfLarger(const std::filesystem::path& path, std::uintmax_t maxBytes, std::string* error = nullptr);

// Regular files directly in folder whose names start with prefix and end with suffix, sorted by name.
// An absent folder gives an empty list.
std::vector<std::filesystem::path> ListFiles(const std::filesystem::path& folder, std::string_view prefix = {},
                                             std::string_view suffix = {});

// Removes a file. True when it is gone afterwards (also when it never existed).
bool DeleteFile(const std::filesystem::path& path);

// A file opened for appending through OpenForAppend (failures and a moved link are logged). Move-only;
// closes on destruction.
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
