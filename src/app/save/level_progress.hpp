/*
 * Keeps the state of one attempt at a level: whose level it is, its seed, its counters and its
 * word lists. The owner checks IsValid against the current level id and then changes the record
 * through the small operations here. None of them writes to storage, so the owner must save
 * afterwards. Fields hands each stored member with its JSON key to a visitor.
 */
#pragma once

// Progress of the default level in play, kept under "level_progress" of the player document.

#include <optional>
#include <string>
#include <vector>

#include "app/save/json_record.hpp"
#include "app/save/word_info.hpp"

namespace tessaline::app::save {

class LevelProgress {
public:
    using JsonRecordTag = void;
    using WordsByCategory = OrderedMap<std::vector<WordInfo>>;

    LevelProgress() = default;
    // Takes just the identity and the seed; the counters start at zero, so a new record means a
    // new attempt.
    LevelProgress(std::optional<std::string> levelId, bool isGenerated, int seedId)
        : level_id(std::move(levelId)), is_generated_level(isGenerated), seed_id(seedId) {}

    // Ordinal comparison; a record without id matches only a missing id.
    bool IsValid(const std::optional<std::string>& currentLevelId) const { return level_id == currentLevelId; }

    // Takes the lists as the record's own; the colour of each category is its first tile's colour
    // (a category without tiles gets no colour).
    void SetWordData(std::vector<WordInfo> words, WordsByCategory wordsByCategory);
    // Category name to colour; empty when no colours are stored.
    OrderedMap<engine::scene::Color> WordsColorData() const;
    // Afterwards "categories_order" holds exactly the given entries.
    void UpdateCategoriesInfoForIndicator(std::vector<CategoriesInfo> entries);

    // The counters have no upper check here; ClampSaveRanges bounds them when a stored document is
    // loaded.
    void IncrementAttempts() { ++attempts; }
    void IncrementMistakes() { ++mistakes; }
    void IncrementHintBoostersUsed() { ++boosters_used; }
    void IncrementShuffleBoosterUsed() { ++shuffle_used; }
    void IncrementSecondChances() { ++second_chances; }
    void IncrementPluses() { ++pluses; }
    void SetLives(int n) { lives = n; }
    void SetSeed(int n) { seed_id = n; }
    // Undoes one IncrementPluses. The count is not compared with zero, so call it only after a
    // plus was counted.
    void SetPlusesCountAfterUndoStep() { --pluses; }

    const std::optional<std::string>& LevelId() const { return level_id; }
    bool IsGeneratedLevel() const { return is_generated_level; }
    int Attempts() const { return attempts; }
    int Mistakes() const { return mistakes; }
    int BoostersUsed() const { return boosters_used; }
    int ShuffleUsed() const { return shuffle_used; }
    int SecondChances() const { return second_chances; }
    int Lives() const { return lives; }
    int Pluses() const { return pluses; }
    int SeedId() const { return seed_id; }
    // The optional stays empty until SetWordData runs or a stored document fills it, so test it
    // before use; the same goes for WordsData.
    const std::optional<WordsByCategory>& WordsDataWithCategory() const { return words_data_with_category; }
    const std::optional<std::vector<WordInfo>>& WordsData() const { return words_data; }
    const std::optional<std::vector<CategoriesInfo>>& CategoriesOrder() const { return categories_order; }

    bool operator==(const LevelProgress&) const = default;

    // S can be const or not, so one list serves reading and writing. A changed key no longer finds
    // the value in stored saves, and the matching path in save_ranges.cpp, such as
    // "level_progress.pluses", must change with it.
    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("level_id", s.level_id);
        v("is_generated_level", s.is_generated_level);
        v("attempts", s.attempts);
        v("mistakes", s.mistakes);
        v("boosters_used", s.boosters_used);
        v("shuffle_used", s.shuffle_used);
        v("second_chances", s.second_chances);
        v("lives", s.lives);
        v("pluses", s.pluses);
        v("seed_id", s.seed_id);
        v("words_data_with_category", s.words_data_with_category);
        v("words_color_data", s.words_color_data);
        v("words_data", s.words_data);
        v("categories_order", s.categories_order);
    }

private:
    std::optional<std::string> level_id;
    bool is_generated_level = false;
    int attempts = 0;
    int mistakes = 0;
    int boosters_used = 0;
    int shuffle_used = 0;
    int second_chances = 0;
    int lives = 0;
    int pluses = 0;
    int seed_id = 0;
    std::optional<WordsByCategory> words_data_with_category;
    std::optional<OrderedMap<ColorDTO>> words_color_data;
    std::optional<std::vector<WordInfo>> words_data;
    // Starts as an empty list rather than absent, unlike the three members above.
    std::optional<std::vector<CategoriesInfo>> categories_order = std::vector<CategoriesInfo>{};
};

}  // namespace tessaline::app::save
