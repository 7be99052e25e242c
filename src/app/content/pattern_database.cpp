/*
 * Turns the pattern list of a JSON document into a database of pattern records and back. LoadFile
 * reads and parses the file, then hands the result to FromJson with the path as the log's source
 * name. FromJson fails as a whole for a missing list, while a bad entry costs no more than itself.
 */
#include "app/content/pattern_database.hpp"

#include "app/content/level_database.hpp"
#include "app/content/level_log.hpp"

namespace tessaline::configs {

using ojson = nlohmann::ordered_json;

std::optional<SOPatternDatabase> SOPatternDatabase::FromJson(const ojson& j, std::string* error,
                                                             std::string_view source) {
    // The order matters: operator[] on a const JSON object requires the key to exist, so contains
    // comes first.
    if (!j.is_object() || !j.contains("patternDatabaseFromJson") || !j["patternDatabaseFromJson"].is_array()) {
        if (error) *error = std::string(source) + " has no \"patternDatabaseFromJson\" list";
        return std::nullopt;
    }
    static const levels::LevelLog log("SOPatternDatabase");
    SOPatternDatabase db;
    const auto& list = j["patternDatabaseFromJson"];
    for (std::size_t i = 0; i < list.size(); ++i) {
        std::string why;
        std::vector<std::string> problems;
        auto row = levels::PatternInfoFromJson(list[i], &why, &problems);
        // The index is the position in the JSON list, not in the database: if entry 1 is skipped,
        // entry 2 is logged as [2] but stored at index 1.
        const std::string record = "patternDatabaseFromJson[" + std::to_string(i) + "]";
        if (!row) {
            log.Error("{}: {} skipped: {}", source, record, why);
            continue;
        }
        log.MemberProblems(source, record, problems);
        db.patternDatabaseFromJson.push_back(std::move(*row));
    }
    return db;
}

std::optional<SOPatternDatabase> SOPatternDatabase::LoadFile(const std::filesystem::path& path, std::string* error) {
    auto j = ReadLevelContentJson(path, error);
    if (!j) return std::nullopt;
    return FromJson(*j, error, path.string());
}

ojson SOPatternDatabase::ToJson() const {
    ojson a = ojson::array();
    for (const auto& p : patternDatabaseFromJson) a.push_back(p);
    return ojson{{"patternDatabaseFromJson", a}};
}

}  // namespace tessaline::configs
