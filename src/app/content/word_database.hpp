#pragma once
// The word database: the categories the level generator draws from.
#include "app/content/config.hpp"
#include <filesystem>
#include <optional>
#include <string>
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
    static std::optional<SOWordDatabase> FromJson(const nlohmann::ordered_json& j, std::string* error = nullptr);
    static std::optional<SOWordDatabase> LoadFile(const std::filesystem::path& path, std::string* error = nullptr);
    nlohmann::ordered_json ToJson() const;
};

}  // namespace tessaline::configs
