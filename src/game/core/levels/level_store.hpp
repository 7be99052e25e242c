#pragma once
// Level records kept on the device, one record at a time by id: the generated default levels, and the records
// of authored levels as they were played, so that a level in progress resumes against the record it was laid
// out from. Main thread only.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

#include "app/content/level_records.hpp"

namespace tessaline::platform::storage {
class SqliteRecordTable;
class WriteOrder;
}  // namespace tessaline::platform::storage

namespace tessaline::levels {

class ILevelStore {
public:
    virtual ~ILevelStore() = default;
    // The stored record of that id; null when there is none or it is not a playable record of that id (logged).
    virtual LevelInfoPtr Find(const std::string& id) = 0;
    // Stores the record under its id in place of an earlier one; false (logged) when it could not be written.
    virtual bool Put(const LevelInfoPtr& record) = 0;
};

// The game's store: "levels.sqlite" in the data folder, one row per level id, so that a level start, a new
// level and a start-up cost the same after a thousand levels as after none. An empty folder keeps the records
// in memory (tools, benchmarks, tests). A "Levels.json" in the folder (the earlier whole-list level file) is
// read once at open: its records move into the table, and the file is removed once they are stored. Records are
// written behind the caller, in order; with `order`, the player store that follows it writes a save made after
// a Put only once the record is in the file.
class LevelStore : public ILevelStore {
public:
    static constexpr const char* kFileName = "levels.sqlite";

    explicit LevelStore(std::filesystem::path dataFolder,
                        std::shared_ptr<platform::storage::WriteOrder> order = nullptr);
    ~LevelStore() override;
    static std::shared_ptr<LevelStore> InMemory() { return std::make_shared<LevelStore>(std::filesystem::path{}); }

    LevelInfoPtr Find(const std::string& id) override;
    // A record equal to the stored one is not written again.
    bool Put(const LevelInfoPtr& record) override;

    // Number of stored records.
    std::int64_t Count() const;
    // False when the records live in memory only (no folder, or the file cannot be used).
    bool IsPersistent() const;

private:
    void ImportLevelFile(const std::filesystem::path& dataFolder);

    std::unique_ptr<platform::storage::SqliteRecordTable> _table;  // null: in memory
    std::unordered_map<std::string, LevelInfoPtr> _memory;
};

}  // namespace tessaline::levels
