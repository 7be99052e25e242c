#pragma once
// Level records shared by the content assets, the player save and the word game core: the level, its word
// groups, categories and seeds. JSON keys and their order are fixed; the level file and the save rely on them.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tessaline::levels {

enum class LevelType : int { Default = 0, DailyChallenge = 1, BonusLevel = 2 };

// The enumerator's name as logs and reports write it ("DailyChallenge"); "Unknown" for a value outside the enum.
const char* ToString(LevelType type) noexcept;

// One word category of the word database and of a level's word group.
class Category {
public:
    Category() = default;
    Category(std::string group, std::string difficulty, std::string name, std::vector<std::string> words);

    std::string name;        // "category"
    std::string difficulty;  // "difficulty": a small integer written as text
    std::string group;       // "group": the database group of related categories
    std::vector<std::string> words;

    const std::string& Name() const { return name; }
    const std::string& Difficulty() const { return difficulty; }
    const std::string& Group() const { return group; }
    const std::vector<std::string>& Words() const { return words; }
    bool Contains(const std::string& word) const;
    auto begin() const { return words.begin(); }
    auto end() const { return words.end(); }
    bool operator==(const Category&) const = default;
};

class WordGroup {
public:
    WordGroup() = default;
    WordGroup(std::string wordGroupName, std::vector<Category> categories);

    std::string wordGroupName;
    std::vector<Category> categories;

    const std::string& WordGroupName() const { return wordGroupName; }
    const std::vector<Category>& Categories() const { return categories; }
    bool operator==(const WordGroup&) const = default;
};

class Seed {
public:
    Seed() = default;
    Seed(int seedId, std::vector<std::string> words);

    int seedId = 0;  // "seed_id"
    std::vector<std::string> words;

    int SeedId() const { return seedId; }
    const std::vector<std::string>& Words() const { return words; }
    bool operator==(const Seed&) const = default;
};

// A level. Holders share one object (std::shared_ptr), so seed moves made on the loaded level are seen by all.
class LevelInfo {
public:
    // An empty id is replaced by a fresh random UUID (lower-case 8-4-4-4-12).
    explicit LevelInfo(std::string id = {});

    std::string id;
    bool isGenerated = false;  // "generated"
    int columnGrid = 0;
    std::vector<WordGroup> wordGroups;  // "wordsGroup"
    int wordsPerPlus = 0;
    int wordsPlus = 0;
    int wordsOnStart = 0;
    int maxSelectedElementsInChair = 0;
    std::vector<Seed> seeds;
    int seedId = 0;
    int seedIdDaily = 0;       // 0: not chosen yet
    int seedIdBonusLevel = 0;  // 0: not chosen yet
    LevelType levelType = LevelType::Default;

    const std::string& Id() const { return id; }
    bool IsGenerated() const { return isGenerated; }
    const std::vector<WordGroup>& WordGroups() const { return wordGroups; }
    const std::vector<Seed>& Seeds() const { return seeds; }
    int ColumnGrid() const { return columnGrid; }
    int SeedId() const { return seedId; }
    int WordsOnStart() const { return wordsOnStart; }
    int WordsPlus() const { return wordsPlus; }
    int WordsPerPlus() const { return wordsPerPlus; }
    int MaxSelectedElementsInChair() const { return maxSelectedElementsInChair; }
    levels::LevelType GetLevelType() const { return levelType; }  // the LevelType property

    // Names of all categories of all groups, in order, duplicates kept (a new list each call).
    std::vector<std::string> Categories() const;
    std::vector<std::string> GetCategories() const { return Categories(); }
    std::vector<Category> CategoriesList() const;
    std::vector<Category> GetCategoriesList() const { return CategoriesList(); }
    std::vector<Category> CategoriesEditor() const;
    std::vector<Category> GetCategoriesUsageForWordsGroup() const { return CategoriesEditor(); }

    void AddSeed(Seed seed);
    // The seed whose id is seedId, or null.
    const Seed* GetSeed() const;
    // The seed with that id, else the first seed; null only when the level has no seed.
    const Seed* GetSeed(int number) const;
    const Seed* GetDailyChallengeSeed() const;
    const Seed* GetBonusLevelSeed() const;
    // The seed after previousSeed (wrapping); writes its id into seedId. Null only without seeds.
    const Seed* GetRandomSeed(int previousSeed);
    void UpdateDailyChallengeSeed();
    void UpdateBonusLevelSeed();

    void SetGeneratedValue(bool value) { isGenerated = value; }
    void SetSeedId(int value) { seedId = value; }
    void LevelInfoInitialize(std::vector<WordGroup> groups, int perPlus, int plus, int onStart, int grid, int maxChain,
                             int seed, levels::LevelType type);

    bool operator==(const LevelInfo&) const = default;
};

using LevelInfoPtr = std::shared_ptr<LevelInfo>;

// Random UUID text (version 4, lower-case 8-4-4-4-12).
std::string NewRandomUuidText();

void to_json(nlohmann::ordered_json& j, const Category& c);
void to_json(nlohmann::ordered_json& j, const WordGroup& g);
void to_json(nlohmann::ordered_json& j, const Seed& s);
void to_json(nlohmann::ordered_json& j, const LevelInfo& l);

// Tolerant readers: a missing or mistyped member keeps its default (a mistyped one is noted in `problems` as
// "<member path>: expected ..., found ..."); a non-object fails (nullopt, reason in error).
std::optional<Category> CategoryFromJson(const nlohmann::ordered_json& j, std::string* error = nullptr,
                                         std::vector<std::string>* problems = nullptr);
std::optional<LevelInfo> LevelInfoFromJson(const nlohmann::ordered_json& j, std::string* error = nullptr,
                                           std::vector<std::string>* problems = nullptr);
nlohmann::ordered_json LevelInfoToJson(const LevelInfo& level);

// Structural checks a record must pass before the field may use it: columns, counts whose start rows and plus
// batches bring every row of each seed onto the field, and seeds that hold every word of the level exactly once.
// Answers the reason when the record is unusable.
std::optional<std::string> CheckLevelPlayable(const LevelInfo& level);

// A record this game wrote (the level store, a level file of an earlier version): read with the typed checks of
// LevelInfoFromJson, but a record with a mistyped member is refused rather than read with defaults, and so is one
// that fails CheckLevelPlayable. nullopt with the reason in `why`.
std::optional<LevelInfo> StoredLevelInfoFromJson(const nlohmann::ordered_json& j, std::string* why);

}  // namespace tessaline::levels
