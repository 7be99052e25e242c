#pragma once
// Makes level records from the word, pattern and quotes databases: default levels past the authored sequence,
// or quote levels when configured as a bonus generator. Every new record is stored in the level store at once.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/content/level_database.hpp"
#include "app/content/quote_database.hpp"
#include "app/content/word_database.hpp"
#include "game/core/levels/category_exclusions.hpp"
#include "game/core/levels/level_file.hpp"
#include "game/core/levels/level_store.hpp"
#include "game/core/levels/pattern_generator.hpp"

namespace tessaline::levels {

class GroupCategorySettings {
public:
    GroupCategorySettings() = default;
    GroupCategorySettings(std::string group_, std::string category_, std::string quoteId = {})
        : group(std::move(group_)), category(std::move(category_)), QuoteId(std::move(quoteId)) {}
    std::string group;
    std::string category;  // empty: a random category
    std::string QuoteId;   // empty unless the row stands for a quote
    // The difficulties a random category of this row may have, within the asset's maxDifficulty; 0: no bound.
    int minDifficulty = 0;
    int maxDifficulty = 0;
};

class GroupCategoryBonusSettings {
public:
    GroupCategoryBonusSettings() = default;
    GroupCategoryBonusSettings(std::string group_, std::string quoteId_, std::string category_)
        : group(std::move(group_)), quoteId(std::move(quoteId_)), category(std::move(category_)) {}
    std::string group;
    std::string quoteId;  // decimal quote id, or empty
    std::string category;
};

// The authored settings of a generator asset.
struct LevelGeneratorSettings {
    int maxSelectedElementsInChair = 10;
    int wordsPerPlus = 0;
    int wordsPlus = 0;
    int wordsOnStart = 0;
    int columnsGrid = 4;
    bool randomSeedUsed = false;
    LevelType levelType = LevelType::Default;
    int maxDifficulty = 8;  // 1 ... 8
    std::vector<int> patterns;
    std::vector<GroupCategorySettings> categoryGroupSettings;
    std::vector<GroupCategoryBonusSettings> categoryGroupBonusSettings;

    static std::optional<LevelGeneratorSettings> FromJson(const nlohmann::ordered_json& j, std::string* error);
    static std::optional<LevelGeneratorSettings> LoadFile(const std::filesystem::path& path, std::string* error);
};

// A small insertion-ordered map: iteration follows first insertion, as the generator's rules need.
template <class V>
class OrderedMap {
public:
    V* Find(const std::string& key) {
        auto it = _index.find(key);
        return it == _index.end() ? nullptr : &_items[it->second].second;
    }
    const V* Find(const std::string& key) const {
        auto it = _index.find(key);
        return it == _index.end() ? nullptr : &_items[it->second].second;
    }
    // Inserts or overwrites in place.
    V& Set(const std::string& key, V value) {
        if (V* v = Find(key)) return *v = std::move(value);
        _index.emplace(key, _items.size());
        _items.emplace_back(key, std::move(value));
        return _items.back().second;
    }
    // Inserts only when absent; false when the key was there.
    bool TryAdd(const std::string& key, V value) {
        if (Find(key)) return false;
        Set(key, std::move(value));
        return true;
    }
    bool Contains(const std::string& key) const { return _index.count(key) != 0; }
    void Clear() {
        _items.clear();
        _index.clear();
    }
    std::size_t Size() const { return _items.size(); }
    bool Empty() const { return _items.empty(); }
    auto begin() const { return _items.begin(); }
    auto end() const { return _items.end(); }
    auto begin() { return _items.begin(); }
    auto end() { return _items.end(); }

private:
    std::vector<std::pair<std::string, V>> _items;
    std::unordered_map<std::string, std::size_t> _index;
};

class LevelGenerator {
public:
    LevelGenerator(LevelGeneratorSettings settings, std::shared_ptr<PatternGenerator> patternGenerator,
                   std::shared_ptr<configs::SOLevels> soLevels, std::shared_ptr<configs::SOWordDatabase> words,
                   std::shared_ptr<configs::SOQuotesDatabase> quotes, std::shared_ptr<ILevelStore> levelStore);
    virtual ~LevelGenerator() = default;

    // A new record under levelId, already stored in the level store; null when generation failed (the reason is
    // logged; nothing is stored). editor true marks the record as authored.
    virtual LevelInfoPtr GenerateRandomLevel(const std::string& levelId, bool editor);
    virtual LevelInfoPtr GenerateLevel(const std::string& levelId, bool editor);
    LevelInfoPtr GenerateBonusLevel(const std::string& levelId, bool editor);

    // At most one pair: (database group of the chosen category -> the category); empty when none qualifies.
    // A candidate is never excluded (category exclusions) with a category already on the level, and its
    // difficulty lies within [minDifficulty, maxDifficulty] when those are not 0 (always within the asset's).
    std::vector<std::pair<std::string, std::string>> GetRandomUniqueCategoryWithRightWordsCount(int wordsInCategory);
    std::vector<std::pair<std::string, std::string>> GetRandomUniqueCategoryWithRightWordsCount(int wordsInCategory,
                                                                                                int minDifficulty,
                                                                                                int maxDifficulty);
    std::vector<std::string> GetWordsByCategory(const std::string& category, int seed, int wordsCount);
    Seed GenerateSeedById(int seedId, const std::vector<WordGroup>& groups);
    int GetWordCountInGroup(int seedId, const std::string& groupName);
    int GetRandomPattern();
    // The word sets, groups and difficulties of the word database, built at the first call; each later call
    // only starts the draws of a new level (a level draws from its own copy of a category's words).
    void PopulateWordSetByCategory();
    // The quotes' word sets, built at the first call.
    void PopulateWordSetByQuotes();

    // Where the records are stored (the loader reads and stores records there too).
    ILevelStore& Store() { return *_levelStore; }

    // A level's draws depend only on its id, this seed (0 unless set: tools and tests vary it) and how often
    // that id was generated before by this generator (a retry draws anew), so the same id gives the same level
    // on every run. A category's words are drawn with a generator seeded from the level id and the first
    // pattern id, so they vary from level to level.
    void SetRandomSeed(std::uint32_t seed) {
        _seed = seed;
        _rng.seed(seed);
    }
    // Pairs of categories never placed on one level.
    void SetCategoryExclusions(CategoryExclusions exclusions) { _exclusions = std::move(exclusions); }
    const CategoryExclusions& Exclusions() const { return _exclusions; }
    // The seed of the words drawn for a level.
    static std::uint32_t WordSeed(const std::string& levelId, int firstPattern);

    LevelGeneratorSettings& Settings() { return _settings; }
    const LevelGeneratorSettings& Settings() const { return _settings; }
    PatternGenerator& Patterns() { return *_patternGenerator; }

protected:
    // Starts a level: drops the last level's picks and prepares the patterns. The first pattern, or nothing
    // (logged, naming `generator`) when there are no patterns.
    std::optional<int> BeginLevel(std::string_view generator);
    // Whether the word database has at least `needed` categories; logged when not.
    bool HasCategoriesFor(std::size_t needed) const;
    // Fills the record's groups, numbers and seeds from _categoryGroup; false when a seed came out short.
    bool FinishRecord(LevelInfo& record, int firstPattern, bool editor, LevelType type);
    // Stores the record under its id (in place of an earlier one).
    void StoreRecord(const LevelInfoPtr& record);
    // Seeds the draws of a new level of that id.
    void StartLevelDraws(const std::string& levelId);
    // Random rows: pick a category and note it as used. False (logged) when the pick was empty.
    bool PickRow(const std::string& group, const std::string& fixedCategory, int firstPattern, int minDifficulty = 0,
                 int maxDifficulty = 0);
    // The categories already placed on the level being made.
    std::vector<std::string> UsedCategories() const;
    // Random representative per database group.
    std::unordered_map<std::string, std::string> PickRepresentatives();
    // The pattern grids, built at the first generation.
    void PreparePatterns();
    bool DifficultyAllowed(const std::string& category) const;
    std::string DifficultyText(const std::string& category) const;
    void NoteUsed(const std::string& key, const std::string& category);

    LevelGeneratorSettings _settings;
    std::shared_ptr<PatternGenerator> _patternGenerator;
    std::shared_ptr<configs::SOLevels> _soLevels;
    std::shared_ptr<configs::SOWordDatabase> _soWordDatabase;
    std::shared_ptr<configs::SOQuotesDatabase> _soQuotesDatabase;
    std::shared_ptr<ILevelStore> _levelStore;

    OrderedMap<std::vector<std::string>> _wordSetByCategory;
    OrderedMap<std::string> _categoryWithGroup;
    OrderedMap<std::optional<int>> _categoryWithDifficulty;  // nullopt: the text is no 16-bit number
    std::unordered_map<std::string, std::string> _rawDifficulty;
    OrderedMap<std::string> _usedCategoriesWithGroup;
    std::vector<GroupCategorySettings> _categoryGroup;
    std::vector<WordGroup> _wordGroups;
    std::unordered_map<std::string, QuoteData> _wordSetByQuotes;
    // Caches built once per generator: the databases are read at the first generation and not again.
    bool _wordSetsBuilt = false;
    bool _quotesBuilt = false;
    bool _patternsBuilt = false;
    OrderedMap<std::vector<std::string>> _categoriesByGroup;  // database group -> its categories, in order
    std::unordered_map<std::string, std::vector<std::string>> _wordsLeftToDraw;  // on the level being made
    std::mt19937 _rng;
    std::uint32_t _seed = 0;
    std::uint32_t _wordSeed = 0;                                  // of the level being made
    std::unordered_map<std::string, std::uint32_t> _generations;  // level id -> generations made of it
    CategoryExclusions _exclusions;
};

}  // namespace tessaline::levels
