#pragma once
// Authoring variant of the level generator that makes trash levels: one extra group of trash words that belong
// to no category of the level, with one trash-can tile per seed. The running game never calls it.
#include "game/core/levels/level_generator.hpp"

namespace tessaline::levels {

class TrashGroupCategorySettings {
public:
    TrashGroupCategorySettings() = default;
    TrashGroupCategorySettings(std::string group_, std::string category_, bool trash_)
        : group(std::move(group_)), category(std::move(category_)), trash(trash_) {}
    std::string group;
    std::string category;
    bool trash = false;
};

// One group of a level-sequence entry: the pattern group and the category meant for it.
struct Group {
    std::string wordGroupName;
    std::string category;
};

class GarbageLevelGenerator : public LevelGenerator {
public:
    static constexpr const char* Difficulty = "0";
    static constexpr const char* LevelJson = "/Levels.json";

    // Reads "categoryGroupSettings" rows with "trash" from the same settings document as the level generator.
    GarbageLevelGenerator(LevelGeneratorSettings settings, std::vector<TrashGroupCategorySettings> rows,
                          std::shared_ptr<PatternGenerator> patternGenerator,
                          std::shared_ptr<configs::SOLevels> soLevels, std::shared_ptr<configs::SOWordDatabase> words,
                          std::shared_ptr<ILevelStore> levelStore);
    static std::vector<TrashGroupCategorySettings> RowsFromJson(const nlohmann::ordered_json& j);

    LevelInfoPtr GenerateRandomLevel(const std::string& levelId, bool editor) override {
        return GenerateLevel(levelId, editor);
    }
    LevelInfoPtr GenerateLevel(const std::string& levelId, bool editor) override;

    // Adds the trash word group (first in the level) for the first trash row; logs and adds nothing when there
    // is no usable trash row.
    void SetupGarbageCategory(int seedId);
    // In every seed the last trash word, in seed order, gets the suffix "TrashCan".
    static std::vector<Seed> SetupTrashCanInEachSeed(LevelInfo& record);

    // Authoring checks on word-group lists.
    static bool CheckWordsGroup(const std::vector<WordGroup>& groups);
    static bool CheckEmptyOrIncorrectWordsGroup(const std::vector<WordGroup>& groups, const LevelInfo& level);
    // True when some entry's category has fewer words than the level's pattern (its seedId) has cells for the
    // entry's group.
    bool CheckWordsCountInNewWordGroups(const LevelInfo& level, const std::vector<Group>& groups);
    // One word group per entry, filled from the word database as a generation would.
    std::vector<WordGroup> GetNewWordGroups(const LevelInfo& level, const std::vector<Group>& groups);

    std::vector<TrashGroupCategorySettings> categoryGroupSettings;

private:
    std::optional<WordGroup> _trashGroup;
};

}  // namespace tessaline::levels
