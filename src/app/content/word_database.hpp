#pragma once
// The word database: the categories the level generator draws from.
#include "app/content/config.hpp"
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/content/level_records.hpp"

namespace tessaline::configs {

class SOWordDatabase : public Config {
public:
    std::vector<levels::Category> wordDatabaseFromJson;

    virtual ~SOWordDatabase() = default;
    void Initialize() override {}
    const std::vector<levels::Category>& WordDatabaseFromJson() const { return wordDatabaseFromJson; }

    // {"wordDatabaseFromJson": [{"category", "difficulty", "group", "words"}, ...]}
    // `source` names the file in the log: a record that is not an object is skipped, a member of the wrong type
    // keeps its default, each with a line naming the record and the member.
    static std::optional<SOWordDatabase> FromJson(const nlohmann::ordered_json& j, std::string* error = nullptr,
                                                  std::string_view source = "word database");
    static std::optional<SOWordDatabase> LoadFile(const std::filesystem::path& path, std::string* error = nullptr);
    nlohmann::ordered_json ToJson() const;
};

}  // namespace tessaline::configs
