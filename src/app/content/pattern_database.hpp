#pragma once
// The pattern database: the field layouts the level generator turns into seeds.
#include "app/content/config.hpp"
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/content/pattern_records.hpp"

namespace tessaline::configs {

class SOPatternDatabase : public Config {
public:
    std::vector<levels::PatternInfoJson> patternDatabaseFromJson;

    virtual ~SOPatternDatabase() = default;
    void Initialize() override {}
    const std::vector<levels::PatternInfoJson>& PatternDatabaseFromJson() const { return patternDatabaseFromJson; }
    std::vector<levels::PatternInfoJson>& PatternDatabaseFromJson() { return patternDatabaseFromJson; }

    // {"patternDatabaseFromJson": [{"seed_id", "group_count", "x", "y", "groups", "words_list"}, ...]}
    // `source` names the file in the log: a record that is not an object is skipped, a member of the wrong type
    // keeps its default, each with a line naming the record and the member.
    static std::optional<SOPatternDatabase> FromJson(const nlohmann::ordered_json& j, std::string* error = nullptr,
                                                     std::string_view source = "pattern database");
    static std::optional<SOPatternDatabase> LoadFile(const std::filesystem::path& path, std::string* error = nullptr);
    nlohmann::ordered_json ToJson() const;
};

}  // namespace tessaline::configs
