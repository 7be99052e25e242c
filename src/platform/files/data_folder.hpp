#pragma once
// The persistent data folder: the "--data-dir" value, else $XDG_DATA_HOME/tessaline, else
// ~/.local/share/tessaline. A relative or empty $XDG_DATA_HOME is ignored (XDG rule).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tessaline::platform::files {

class DataFolder {
public:
    explicit DataFolder(std::filesystem::path root) : _root(std::move(root)) {}

    // Where the folder is, from the given values (pure; for tests).
    static std::filesystem::path Resolve(const std::optional<std::filesystem::path>& dataDir,
                                         std::string_view xdgDataHome, std::string_view home);
    // Where the folder is, from the process environment ($HOME, else the password database).
    static std::filesystem::path Resolve(const std::optional<std::filesystem::path>& dataDir);

    // Resolves the folder and creates it (and missing parents) when missing; the folder is owner-only (0700):
    // an existing one open to other users is tightened. nullopt, with a logged error, when it cannot be created.
    static std::optional<DataFolder> Create(const std::optional<std::filesystem::path>& dataDir = std::nullopt);

    const std::filesystem::path& Root() const { return _root; }
    // Removes what interrupted atomic writes left in the folder (see files::SweepStaleTemporaries); for the
    // start of a run.
    int SweepStaleTemporaries() const;
    // Root() / relative, e.g. PathOf("prefs.sqlite").
    std::filesystem::path PathOf(std::string_view relative) const { return _root / relative; }

private:
    std::filesystem::path _root;
};

// One game per data folder: an advisory lock on the folder itself for as long as this object lives. The OS drops
// it when the process ends, however it ends; taking it writes nothing into the folder.
class DataFolderLock {
public:
    enum class State {
        Held,         // this process holds the folder
        InUse,        // another process holds it
        Unavailable,  // the folder cannot be locked (no lock support); the run goes on without one
    };

    explicit DataFolderLock(const std::filesystem::path& root);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    State GetState() const { return _state; }
    // Why the lock is not held (empty when it is).
    const std::string& Reason() const { return _reason; }

private:
    int _fd = -1;
    State _state = State::Unavailable;
    std::string _reason;
};

}  // namespace tessaline::platform::files
