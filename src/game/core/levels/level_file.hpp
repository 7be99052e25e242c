#pragma once
// The level file "Levels.json": one indented JSON array of level records, replaced whole and atomically on
// every write. The game keeps its levels in a LevelStore and reads a level file of an earlier version once;
// in memory, the file serves tools and tests as a store.
#include <filesystem>
#include <optional>
#include <vector>

#include "app/content/level_records.hpp"
#include "game/core/levels/level_store.hpp"

namespace tessaline::levels {

class LevelFile : public ILevelStore {
public:
    static constexpr const char* kFileName = "Levels.json";

    // The file in that folder. An empty folder keeps the list in memory only (tools, benchmarks).
    explicit LevelFile(std::filesystem::path dataFolder);  // in memory, records are shared, not copied
    static LevelFile InMemory() { return LevelFile({}); }

    bool Exists() const;
    // The stored records, or nullopt when there is no usable file. A file that is not a JSON array is logged
    // and moved aside to "Levels.json.bad"; a record with a mistyped member or that fails the playable checks is
    // dropped with an error; of several records with one id the last one is kept, at the place of the first.
    std::optional<std::vector<LevelInfoPtr>> Read();
    // Replaces the file with the records; false (logged) when the write failed, the old file is then kept.
    bool Write(const std::vector<LevelInfoPtr>& levels);

    // As a store: a lookup in the list, and a record replaced or appended with the whole list written again
    // (the list as last written, or as read when this object wrote nothing yet).
    LevelInfoPtr Find(const std::string& id) override;
    bool Put(const LevelInfoPtr& record) override;

    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
    bool _memory = false;
    std::optional<std::vector<LevelInfoPtr>> _memoryLevels;
    std::optional<std::vector<LevelInfoPtr>> _lastWritten;  // the list Put adds to without reading the file
};

}  // namespace tessaline::levels
