/*
 * Keeps one list of level records, either as a JSON file or, when the folder is empty, in a
 * member. Read and Write handle the list as a whole, and the two store calls are built on them.
 * Find reads the list anew each time, while Put starts from what this object last wrote, so
 * changes made to the file by others are not picked up after the first write. In memory that
 * cached list stays unset and Put goes through Read.
 */
#include "game/core/levels/level_file.hpp"

#include <algorithm>
#include <unordered_map>

#include "app/content/level_log.hpp"
#include "engine/core/bounded_json.hpp"
#include "platform/files/file_io.hpp"

namespace tessaline::levels {

using ojson = nlohmann::ordered_json;

namespace {
const LevelLog& Log() {
    static const LevelLog log("LevelFile");
    return log;
}
}  // namespace

LevelFile::LevelFile(std::filesystem::path dataFolder) {
    if (dataFolder.empty())
        _memory = true;
    else
        _path = dataFolder / kFileName;
}

bool LevelFile::Exists() const {
    if (_memory) return _memoryLevels.has_value();
    std::error_code ec;
    // The error_code overload turns a failed lookup into false instead of an exception.
    return std::filesystem::is_regular_file(_path, ec);
}

std::optional<std::vector<LevelInfoPtr>> LevelFile::Read() {
    if (_memory) {
        return _memoryLevels;
    }
    auto text = platform::files::ReadFile(_path);
    if (!text) return std::nullopt;
    auto j = engine::ParseJson<ojson>(*text);
    if (j.is_discarded() || !j.is_array()) {
        // Put takes nullopt for an empty list, so without this move its write would replace the
        // unreadable text.
        auto bad = _path;
        bad += ".bad";
        std::error_code ec;
        std::filesystem::rename(_path, bad, ec);
        Log().Error("Level file {} is not a JSON array of levels; moved it to {}{}", _path.string(), bad.string(),
                    ec ? " (move failed: " + ec.message() + ")" : "");
        return std::nullopt;
    }
    std::vector<LevelInfoPtr> levels;
    // Maps an id to its index in levels: ids a, b, a give two entries, with the later a at index
    // 0.
    std::unordered_map<std::string, std::size_t> at;
    for (const auto& r : j) {
        std::string why;
        auto level = StoredLevelInfoFromJson(r, &why);
        if (!level) {
            Log().Error("Dropped a record of the level file ({})", why);
            continue;
        }
        auto ptr = std::make_shared<LevelInfo>(std::move(*level));
        if (auto it = at.find(ptr->id); it != at.end()) {
            levels[it->second] = ptr;
        } else {
            at.emplace(ptr->id, levels.size());
            levels.push_back(ptr);
        }
    }
    return levels;
}

bool LevelFile::Write(const std::vector<LevelInfoPtr>& levels) {
    if (_memory) {
        _memoryLevels = levels;
        return true;
    }
    ojson a = ojson::array();
    for (const auto& l : levels)
        if (l) a.push_back(*l);
    if (!platform::files::AtomicWriteFile(_path, a.dump(2), 0644)) {
        Log().Error("Could not write the level file {}", _path.string());
        return false;
    }
    // Set only after a successful write, so a record that failed to save is not in the list the
    // next Put extends.
    _lastWritten = levels;
    return true;
}

LevelInfoPtr LevelFile::Find(const std::string& id) {
    auto levels = Read();
    if (!levels) return nullptr;
    for (const auto& l : *levels)
        if (l && l->id == id) return l;
    return nullptr;
}

bool LevelFile::Put(const LevelInfoPtr& record) {
    if (!record) return false;
    auto levels = _lastWritten ? *_lastWritten : Read().value_or(std::vector<LevelInfoPtr>{});
    auto same =
        std::find_if(levels.begin(), levels.end(), [&](const LevelInfoPtr& l) { return l && l->id == record->id; });
    if (same != levels.end())
        *same = record;
    else
        levels.push_back(record);
    return Write(levels);
}

}  // namespace tessaline::levels
