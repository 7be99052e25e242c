#pragma once
// The levels database: the authored default, daily-challenge and bonus level lists, and the rule that turns a
// remote JSON array of ids into the play order of a list.
#include "app/content/config.hpp"
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/content/level_records.hpp"

namespace tessaline::configs {

// The order of a list: the remote array of ids when it is set, else the ids of the authored list. An empty text,
// "[]", an array without elements, text that is not JSON and an array with a non-text element all count as not
// set (the last two with a warning). Ids of a set array are taken as written.
std::vector<std::string> LevelSequenceFromRemote(std::string_view remoteText,
                                                 const std::vector<levels::LevelInfoPtr>& authored);

class SOLevels : public Config {
public:
    std::vector<levels::LevelInfoPtr> defaultLevels;
    std::vector<levels::LevelInfoPtr> dailyChallengeLevels;
    std::vector<levels::LevelInfoPtr> bonusLevels;

    virtual ~SOLevels() = default;
    void Initialize() override {}

    const std::vector<levels::LevelInfoPtr>& DefaultLevels() const { return defaultLevels; }
    const std::vector<levels::LevelInfoPtr>& DailyChallenges() const { return dailyChallengeLevels; }
    const std::vector<levels::LevelInfoPtr>& BonusLevels() const { return bonusLevels; }

    // The remote texts are "sequence" of "level_sequence", "level_order" of the daily settings and
    // "levels_order" of the bonus settings; each call computes a new list.
    std::vector<std::string> GetDefaultLevelSequence(std::string_view sequence) const;
    std::vector<std::string> GetDailyLevelSequence(std::string_view levelOrder) const;
    std::vector<std::string> GetBonusLevelSequence(std::string_view levelsOrder) const;
    // The bonus id at that position, or "" when out of range or empty.
    std::string GetLevelIdByIndex(int index, std::string_view levelsOrder) const;

    // Section overloads: any settings section with the member that overload reads.
    template <class S>
    requires requires(const S& s) { std::string_view(s.sequence); }
    std::vector<std::string> GetDefaultLevelSequence(const S& section) const {
        return GetDefaultLevelSequence(std::string_view(section.sequence));
    }
    template <class S>
    requires requires(const S& s) { std::string_view(s.level_order); }
    std::vector<std::string> GetDailyLevelSequence(const S& section) const {
        return GetDailyLevelSequence(std::string_view(section.level_order));
    }
    template <class S>
    requires requires(const S& s) { std::string_view(s.levels_order); }
    std::vector<std::string> GetBonusLevelSequence(const S& section) const {
        return GetBonusLevelSequence(std::string_view(section.levels_order));
    }
    template <class S>
    requires requires(const S& s) { std::string_view(s.levels_order); }
    std::string GetLevelIdByIndex(int index, const S& section) const {
        return GetLevelIdByIndex(index, std::string_view(section.levels_order));
    }

    // {"defaultLevels": [...], "dailyChallengeLevels": [...], "bonusLevels": [...]}. A record that is not an
    // object is skipped with an error; a document that is not an object fails.
    // `source` names the file in the log: a record that is not an object is skipped, a member of the wrong type
    // keeps its default, each with a line naming the record and the member.
    static std::optional<SOLevels> FromJson(const nlohmann::ordered_json& j, std::string* error = nullptr,
                                            std::string_view source = "levels database");
    static std::optional<SOLevels> LoadFile(const std::filesystem::path& path, std::string* error = nullptr);
    nlohmann::ordered_json ToJson() const;
};

// Reads a whole JSON file with the ordered reader; nullopt (and the reason) when it is missing or not JSON.
std::optional<nlohmann::ordered_json> ReadLevelContentJson(const std::filesystem::path& path, std::string* error);

}  // namespace tessaline::configs
