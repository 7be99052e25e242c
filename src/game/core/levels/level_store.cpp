/*
 * Keeps level records as JSON text in a table keyed by level id, or as shared objects in a map
 * when there is no data folder. Whether _table is null decides between the two in each method.
 * Opening the table also brings in the records of an older level file.
 */
#include "game/core/levels/level_store.hpp"

#include "app/content/level_log.hpp"
#include "engine/core/bounded_json.hpp"
#include "game/core/levels/level_file.hpp"
#include "platform/storage/sqlite_record_table.hpp"
#include "platform/storage/write_order.hpp"

namespace tessaline::levels {

using ojson = nlohmann::ordered_json;

namespace {
const LevelLog& Log() {
    static const LevelLog log("LevelStore");
    return log;
}
}  // namespace

// Returning before the table is made is what selects the in-memory mode.
LevelStore::LevelStore(std::filesystem::path dataFolder, std::shared_ptr<platform::storage::WriteOrder> order) {
    if (dataFolder.empty()) return;
    _table = std::make_unique<platform::storage::SqliteRecordTable>(dataFolder / kFileName, std::move(order));
    ImportLevelFile(dataFolder);
}

// Defined here because the header only forward-declares SqliteRecordTable, and unique_ptr needs
// the complete type to delete it.
LevelStore::~LevelStore() = default;

void LevelStore::ImportLevelFile(const std::filesystem::path& dataFolder) {
    LevelFile file(dataFolder);
    if (!file.Exists()) return;
    auto records = file.Read();  // a file that is not a level list is logged and moved aside
    if (!records) return;
    std::vector<std::pair<std::string, std::string>> rows;
    rows.reserve(records->size());
    for (const auto& level : *records)
        if (level) rows.emplace_back(level->id, LevelInfoToJson(*level).dump());
    // Both conditions matter: a table that lives in memory may accept the rows, but deleting the
    // file would then lose them at exit.
    if (!_table->PutAll(rows) || !_table->IsPersistent()) {
        Log().Error("The {} records of {} could not be stored in {}; the file is kept and read again next time",
                    rows.size(), file.Path().string(), _table->Path().string());
        return;
    }
    // With an error code, a failed removal does not throw; it is mentioned in the log and the file
    // remains for the next open.
    std::error_code ec;
    std::filesystem::remove(file.Path(), ec);
    Log().Info("Moved {} level records from {} into {}{}", rows.size(), file.Path().string(), _table->Path().string(),
               ec ? " (the old file could not be removed: " + ec.message() + ")" : "");
}

// From the table, each call builds a new object, so changing the result does not alter the stored
// record. In memory mode the caller shares the stored object.
LevelInfoPtr LevelStore::Find(const std::string& id) {
    if (!_table) {
        auto it = _memory.find(id);
        return it == _memory.end() ? nullptr : it->second;
    }
    auto text = _table->Get(id);
    if (!text) return nullptr;
    auto j = engine::ParseJson<ojson>(*text);
    std::string why = "not a JSON object";
    std::optional<LevelInfo> level;
    if (!j.is_discarded()) level = StoredLevelInfoFromJson(j, &why);
    // A row under id A whose JSON names id B is refused, since callers rely on the record carrying
    // the id they asked for.
    if (level && level->id != id) why = "it is stored under another id", level.reset();
    if (!level) {
        Log().Error("The stored record of level {} cannot be used ({}); it is left out", id, why);
        return nullptr;
    }
    return std::make_shared<LevelInfo>(std::move(*level));
}

bool LevelStore::Put(const LevelInfoPtr& record) {
    if (!record) return false;
    if (!_table) {
        _memory[record->id] = record;
        return true;
    }
    const std::string text = LevelInfoToJson(*record).dump();
    // Compares the serialized text; a missing row gives an empty optional, which equals no string,
    // so new records go on to the write.
    if (_table->Get(record->id) == text) return true;
    if (_table->Put(record->id, text)) return true;
    Log().Error("Could not store level {}; it is kept for this run only", record->id);
    return false;
}

std::int64_t LevelStore::Count() const { return _table ? _table->Count() : static_cast<std::int64_t>(_memory.size()); }

bool LevelStore::IsPersistent() const { return _table && _table->IsPersistent(); }

}  // namespace tessaline::levels
