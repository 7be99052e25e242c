#include "app/content/pattern_database.hpp"

#include "app/content/level_database.hpp"
#include "app/content/level_log.hpp"

namespace tessaline::configs {

using ojson = nlohmann::ordered_json;

std::optional<SOPatternDatabase> SOPatternDatabase::FromJson(const ojson& j, std::string* error) {
    if (!j.is_object() || !j.contains("patternDatabaseFromJson") || !j["patternDatabaseFromJson"].is_array()) {
        if (error) *error = "pattern database has no \"patternDatabaseFromJson\" list";
        return std::nullopt;
    }
    static const levels::LevelLog log("SOPatternDatabase");
    SOPatternDatabase db;
    for (const auto& p : j["patternDatabaseFromJson"]) {
        std::string why;
        auto row = levels::PatternInfoFromJson(p, &why);
        if (!row) {
            log.Error("Skipped a pattern: {}", why);
            continue;
        }
        db.patternDatabaseFromJson.push_back(std::move(*row));
    }
    return db;
}

std::optional<SOPatternDatabase> SOPatternDatabase::LoadFile(const std::filesystem::path& path, std::string* error) {
    auto j = ReadLevelContentJson(path, error);
    if (!j) return std::nullopt;
    return FromJson(*j, error);
}

ojson SOPatternDatabase::ToJson() const {
    ojson a = ojson::array();
    for (const auto& p : patternDatabaseFromJson) a.push_back(p);
    return ojson{{"patternDatabaseFromJson", a}};
}

}  // namespace tessaline::configs
