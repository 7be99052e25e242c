/*
 * Loads the category list from a JSON file and writes it back under the same key. LoadFile returns
 * nothing when the file cannot be read, otherwise FromJson checks the outer shape and converts the
 * records one by one. An empty list is valid and gives an empty database.
 */
#include "app/content/word_database.hpp"

#include "app/content/level_database.hpp"
#include "app/content/level_log.hpp"

namespace tessaline::configs {

using ojson = nlohmann::ordered_json;

std::optional<SOWordDatabase> SOWordDatabase::FromJson(const ojson& j, std::string* error, std::string_view source) {
    // Short-circuiting matters here: the key may be indexed only after the value is known to be an
    // object that contains it.
    if (!j.is_object() || !j.contains("wordDatabaseFromJson") || !j["wordDatabaseFromJson"].is_array()) {
        if (error) *error = std::string(source) + " has no \"wordDatabaseFromJson\" list";
        return std::nullopt;
    }
    static const levels::LevelLog log("SOWordDatabase");
    SOWordDatabase db;
    const auto& list = j["wordDatabaseFromJson"];
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Fresh for each record, so one category's problems are not logged again under the next.
        std::string why;
        std::vector<std::string> problems;
        auto cat = levels::CategoryFromJson(list[i], &why, &problems);
        const std::string record = "wordDatabaseFromJson[" + std::to_string(i) + "]";
        if (!cat) {
            log.Error("{}: {} skipped: {}", source, record, why);
            continue;
        }
        log.MemberProblems(source, record, problems);
        // Reached only by converted records, so stored positions move up after a skip while the
        // log keeps the file's index.
        db.wordDatabaseFromJson.push_back(std::move(*cat));
    }
    return db;
}

std::optional<SOWordDatabase> SOWordDatabase::LoadFile(const std::filesystem::path& path, std::string* error) {
    auto j = ReadLevelContentJson(path, error);
    if (!j) return std::nullopt;
    return FromJson(*j, error, path.string());
}

ojson SOWordDatabase::ToJson() const { return ojson{{"wordDatabaseFromJson", wordDatabaseFromJson}}; }

}  // namespace tessaline::configs
