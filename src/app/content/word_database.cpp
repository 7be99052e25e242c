#include "app/content/word_database.hpp"

#include "app/content/level_database.hpp"
#include "app/content/level_log.hpp"

namespace tessaline::configs {

using ojson = nlohmann::ordered_json;

std::optional<SOWordDatabase> SOWordDatabase::FromJson(const ojson& j, std::string* error) {
    if (!j.is_object() || !j.contains("wordDatabaseFromJson") || !j["wordDatabaseFromJson"].is_array()) {
        if (error) *error = "word database has no \"wordDatabaseFromJson\" list";
        return std::nullopt;
    }
    static const levels::LevelLog log("SOWordDatabase");
    SOWordDatabase db;
    for (const auto& c : j["wordDatabaseFromJson"]) {
        std::string why;
        auto cat = levels::CategoryFromJson(c, &why);
        if (!cat) {
            log.Error("Skipped a category: {}", why);
            continue;
        }
        db.wordDatabaseFromJson.push_back(std::move(*cat));
    }
    return db;
}

std::optional<SOWordDatabase> SOWordDatabase::LoadFile(const std::filesystem::path& path, std::string* error) {
    auto j = ReadLevelContentJson(path, error);
    if (!j) return std::nullopt;
    return FromJson(*j, error);
}

ojson SOWordDatabase::ToJson() const { return ojson{{"wordDatabaseFromJson", wordDatabaseFromJson}}; }

}  // namespace tessaline::configs
