/*
 * Holds the counters and flags of bonus levels in memory and maps them to named fields of the
 * save; none of these methods writes to storage itself. The data falls into groups with separate
 * resets: the pacing counters, the analytics of an unfinished play, the restart flag and the
 * snapshot of a failed level. SaveAnalyticData opens an unfinished play, the Add methods count on
 * top of it, and ResetAnalyticsData ends it. Fields ties each member to its key, so a member left
 * out there would not be visited with the rest.
 */
#pragma once

// Bonus-level cadence and the unfinished bonus level, kept under "bonus_level_data" of the player document.

#include <cstdint>
#include <string>

#include "app/save/json_record.hpp"

namespace tessaline::app::save {

// Where a fail was reported from; stored as its number.
enum class Placement : int { NoLives = 0, NoMoves = 1, Pause = 4 };

// Snapshot of one failed bonus level. It is written as a whole by SetFailedFlag and returned to
// its defaults by ResetFailedFlag, so its values always belong to the same fail.
struct BonusLevelFailedData {
    using JsonRecordTag = void;
    // Tells a real snapshot from the default one; the other members mean something only while this
    // is true.
    bool levelWasFailed = false;
    int failedLevelNumber = 0;
    std::string failedLevelId;
    int failedLevelSeedId = 0;
    bool failedLevelGenerated = false;
    int failedLevelMistakes = 0;
    int failedLevelHintsUsed = 0;
    int failedLevelSecondChances = 0;
    // The default equals the number of a real reason, NoLives, so check levelWasFailed before
    // reading it.
    Placement failedLevelPlacement = Placement::NoLives;
    std::string failedLevelCategories;
    int failedLevelWordsCount = 0;
    std::string failedLevelThemes;
    int broomBoosterUsing = 0;

    bool operator==(const BonusLevelFailedData&) const = default;

    // S is a template parameter so that one list serves const and mutable records alike. The
    // visitor gets each key with a reference to its member.
    template <class S, class V>
    static void Fields(S& s, V&& v) {
        // These keys are the stored names: renaming one cuts the member off from values saved
        // under the old key.
        v("bonus_level_failed_flag", s.levelWasFailed);
        v("bonus_level_failed_number", s.failedLevelNumber);
        v("bonus_level_failed_id", s.failedLevelId);
        v("bonus_level_failed_seed_id", s.failedLevelSeedId);
        v("bonus_level_failed_generated", s.failedLevelGenerated);
        v("bonus_level_failed_mistakes", s.failedLevelMistakes);
        v("bonus_level_failed_hints_used", s.failedLevelHintsUsed);
        v("bonus_level_failed_second_chances", s.failedLevelSecondChances);
        v("bonus_level_failed_placement", s.failedLevelPlacement);
        v("bonus_level_failed_all_categories", s.failedLevelCategories);
        v("bonus_level_failed_all_words_count", s.failedLevelWordsCount);
        v("bonus_level_failed_themes", s.failedLevelThemes);
        v("broom_booster_using", s.broomBoosterUsing);
    }
};

class BonusLevelSaveData {
public:
    using JsonRecordTag = void;

    // Levels-since-bonus := amount, clamped to 0..255.
    void ActivateFeature(int amount) {
        // The clamp comes before the cast because a bare cast to 8 bits wraps: 300 would become 44
        // and -3 would become 253, where this gives 255 and 0.
        levelsSinceBonus = static_cast<std::uint8_t>(amount < 0 ? 0 : (amount > 255 ? 255 : amount));
    }
    // Both indexes advance together but are reset apart: ResetData zeroes levelIndex,
    // ResetLevelIndexData zeroes overallLevelIndex. They can therefore differ, for example 2 and 7
    // after a ResetData at 5 and two more levels.
    void IncrementProgress() {
        ++levelIndex;
        ++overallLevelIndex;
    }
    // Saturates at 255 instead of wrapping to 0.
    void IncrementLevelsSinceBonus() {
        if (levelsSinceBonus < 255) ++levelsSinceBonus;
    }
    void ResetLevelsSinceBonus() { levelsSinceBonus = 0; }
    void ResetLevelIndexData() { overallLevelIndex = 0; }
    // Keeps overallLevelIndex, lastLevelId and the failed snapshot; a full wipe also needs
    // ResetLevelIndexData and ResetFailedFlag, and lastLevelId stays even then.
    void ResetData() {
        levelsSinceBonus = 0;
        levelIndex = 0;
        _broomBoosterUsing = 0;
        levelWasRestarted = false;
        ResetAnalyticsData();
    }
    // Ends the unfinished play: clearing the id makes IsUnfinishedPlayDataExists false. The
    // restart flag and lastLevelId survive this call.
    void ResetAnalyticsData() {
        unfinishedLevelId.clear();
        unfinishedLevelThemes.clear();
        bonusLevelMistakesDone = 0;
        bonusLevelBoostersUsed = 0;
        bonusLevelSecondChancesUsed = 0;
        _broomBoosterUsing = 0;
        _lastPlayedLevelTimeSpent = 0;
    }
    // Stores the id twice because the two copies live differently: unfinishedLevelId goes with the
    // analytics reset, while lastLevelId stays until the next call here. The counters are not
    // zeroed, so a new play continues from their present values unless ResetAnalyticsData ran
    // before.
    void SaveAnalyticData(const std::string& levelId, const std::string& themes) {
        unfinishedLevelId = levelId;
        lastLevelId = levelId;
        unfinishedLevelThemes = themes;
    }
    // The id alone decides; leftover counters or themes do not count as an unfinished play.
    bool IsUnfinishedPlayDataExists() const { return !unfinishedLevelId.empty(); }
    // Turns the 0-based overall index into a 1-based number, so index 0 gives level 1.
    int GetLevelNumber() const { return overallLevelIndex + 1; }
    void AddMistake() { ++bonusLevelMistakesDone; }
    void AddUsedBooster() { ++bonusLevelBoostersUsed; }
    void AddSecondChance() { ++bonusLevelSecondChancesUsed; }
    void AddUsedBroomBooster() { ++_broomBoosterUsing; }
    void SetRestartFlag() { levelWasRestarted = true; }
    void ResetRestartFlag() { levelWasRestarted = false; }
    // Takes hintsUsed before mistakes, while the record declares mistakes first. Both are int, so
    // a swapped pair compiles without complaint.
    void SetFailedFlag(int levelNumber, const std::string& levelId, int seedId, bool generated, int hintsUsed,
                       int mistakes, int secondChances, Placement placement, const std::string& categories,
                       int wordsCount, const std::string& themes, int broomsUsed) {
        // Positional initialization follows the declaration order of BonusLevelFailedData;
        // reordering or inserting members there means changing this list too. The leading true is
        // levelWasFailed.
        _bonusLevelFailedData =
            BonusLevelFailedData{true,          levelNumber, levelId,    seedId,     generated, mistakes,  hintsUsed,
                                 secondChances, placement,   categories, wordsCount, themes,    broomsUsed};
    }
    void ResetFailedFlag() { _bonusLevelFailedData = BonusLevelFailedData{}; }

    int LevelIndex() const { return levelIndex; }
    int OverallLevelIndex() const { return overallLevelIndex; }
    int LevelsSinceBonus() const { return levelsSinceBonus; }
    const std::string& UnfinishedLevelId() const { return unfinishedLevelId; }
    const std::string& LastLevelId() const { return lastLevelId; }
    int MistakesDone() const { return bonusLevelMistakesDone; }
    int BoostersUsed() const { return bonusLevelBoostersUsed; }
    int SecondChancesUsed() const { return bonusLevelSecondChancesUsed; }
    const std::string& UnfinishedLevelThemes() const { return unfinishedLevelThemes; }
    bool LevelWasRestarted() const { return levelWasRestarted; }
    const BonusLevelFailedData& FailedData() const { return _bonusLevelFailedData; }
    float LastPlayedLevelTimeSpent() const { return _lastPlayedLevelTimeSpent; }
    void SetLastPlayedLevelTimeSpent(float seconds) { _lastPlayedLevelTimeSpent = seconds; }
    int BroomBoosterUsing() const { return _broomBoosterUsing; }

    bool operator==(const BonusLevelSaveData&) const = default;

    // The failed snapshot is visited as one nested value under its own key, so its
    // "broom_booster_using" does not collide with the one at this level.
    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("bonus_level_index", s.levelIndex);
        v("bonus_level_overall_index", s.overallLevelIndex);
        v("bonus_level_since_last_bonus", s.levelsSinceBonus);
        v("unfinished_bonus_level_id", s.unfinishedLevelId);
        v("last_bonus_level_id", s.lastLevelId);
        v("unfinished_bonus_level_mistakes_done", s.bonusLevelMistakesDone);
        v("unfinished_bonus_level_boosters_used", s.bonusLevelBoostersUsed);
        v("unfinished_bonus_level_second_chances_used", s.bonusLevelSecondChancesUsed);
        v("unfinished_bonus_level_themes", s.unfinishedLevelThemes);
        v("unfinished_bonus_level_restart_flag", s.levelWasRestarted);
        v("bonus_level_failed_data", s._bonusLevelFailedData);
        v("last_played_level_time_spent", s._lastPlayedLevelTimeSpent);
        v("broom_booster_using", s._broomBoosterUsing);
    }

private:
    int levelIndex = 0;
    int overallLevelIndex = 0;
    // Eight bits wide, which is why ActivateFeature and IncrementLevelsSinceBonus both stop at
    // 255.
    std::uint8_t levelsSinceBonus = 0;
    std::string unfinishedLevelId;
    std::string lastLevelId;
    int bonusLevelMistakesDone = 0;
    int bonusLevelBoostersUsed = 0;
    int bonusLevelSecondChancesUsed = 0;
    std::string unfinishedLevelThemes;
    bool levelWasRestarted = false;
    BonusLevelFailedData _bonusLevelFailedData;
    float _lastPlayedLevelTimeSpent = 0;
    int _broomBoosterUsing = 0;
};

}  // namespace tessaline::app::save
