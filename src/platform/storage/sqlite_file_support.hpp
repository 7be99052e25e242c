#pragma once
// File handling shared by the SQLite stores: error classes, owner-only files and sibling paths.
#include <filesystem>
#include <optional>
#include <string_view>

namespace tessaline::platform::storage::sqlite_files {

// A file that is damaged or not ours. schemaStep: SQLITE_ERROR there means a table of another shape.
bool IsCorruption(int code, bool schemaStep = false);

// Creates the file owner-only without following a link, or tightens an existing one. errno, 0 on success.
int PrepareFile(const std::filesystem::path& path);

// Moves a link, folder, FIFO or other non-regular file found at the store's "-wal" or "-shm" path aside, to
// "<name>-wal.corrupt-N", so that SQLite never reads or writes through it. `what` names the store in the log. False
// when one is there and could not be moved (the store then cannot be opened for writing).
bool MoveAsideNonRegularCompanions(const std::filesystem::path& path, const char* what);

// path with suffix appended to its last component ("-wal", ".corrupt-1").
std::filesystem::path WithSuffix(const std::filesystem::path& path, std::string_view suffix);

// Renames an unreadable database to the first free "<name>.corrupt-<n>" (n below 1000) with its write-ahead
// log, and drops its shared-memory file, so a fresh database can take the name. A log that cannot go with it is
// removed: a fresh file must not take it up. The new path, or nothing (logged, naming `what`) when the rename
// failed or every name was taken.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& path, std::string_view what);

}  // namespace tessaline::platform::storage::sqlite_files
