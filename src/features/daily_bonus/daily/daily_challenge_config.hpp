#pragma once
// The authored daily-challenge asset: the synonym and antonym asset, the monthly trophies, the clue rules, the
// difficulties of the free clues and the synonym and antonym of each category the clues name.
#include <cstdint>
#include <string>
#include <vector>

#include "app/content/presentation_configs.hpp"
#include "app/signals/daily_challenge_clue.hpp"

namespace tessaline::features::daily_bonus {

using app::signals::ClueDifficulty;
using app::signals::ClueType;

// One clue rule: which command builds its clues, under which difficulty they enter the pool, how many words
// of a category must be on the field and how many the clue shows, and the key of its display pattern.
struct ClueConfig {
    using JsonRecordTag = void;
    static constexpr std::uint8_t ClueTypeUsesMinimum = 3;
    static constexpr std::uint8_t ClueTypeUsesMaximum = 7;

    ClueType clueType = ClueType::CategoriesAmount;
    ClueDifficulty clueDifficulty = ClueDifficulty::Easy;
    int wordsMinimumAmount = 1;  // held as an unsigned 8-bit amount
    int wordsTargetAmount = 0;
    std::string clueDisplayPattern;

    ClueType GetClueType() const { return clueType; }
    ClueDifficulty GetClueDifficulty() const { return clueDifficulty; }
    std::uint8_t WordsMinimumAmount() const { return ToByte(wordsMinimumAmount); }
    std::uint8_t WordsTargetAmount() const { return ToByte(wordsTargetAmount); }
    const std::string& CluePattern() const { return clueDisplayPattern; }

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("clueType", s.clueType);
        v("clueDifficulty", s.clueDifficulty);
        v("wordsMinimumAmount", s.wordsMinimumAmount);
        v("wordsTargetAmount", s.wordsTargetAmount);
        v("clueDisplayPattern", s.clueDisplayPattern);
    }

private:
    static std::uint8_t ToByte(int n) { return static_cast<std::uint8_t>(n < 0 ? 0 : (n > 255 ? 255 : n)); }
};

struct SynonymsAntonymsInfo {
    using JsonRecordTag = void;
    std::string categoryName;
    std::string synonym;
    std::string antonym;

    const std::string& CategoryName() const { return categoryName; }
    const std::string& Synonym() const { return synonym; }
    const std::string& Antonym() const { return antonym; }

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("category", s.categoryName);
        v("synonym", s.synonym);
        v("antonym", s.antonym);
    }
};

// The trophy of one month of the window: its lit and unlit looks (sprite names).
struct RewardInfo {
    using JsonRecordTag = void;
    std::string enable;
    std::string disable;
    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("enable", s.enable);
        v("disable", s.disable);
    }
};

struct DailyChallengeConfig {
    using JsonRecordTag = void;
    std::string synonymsAntonymsAsset;
    std::vector<RewardInfo> rewardSprites;
    std::vector<ClueConfig> configs;
    std::vector<ClueDifficulty> startLevelClues;
    std::vector<SynonymsAntonymsInfo> synonymsAntonymsPatterns;

    // The synonym or antonym of the first pattern of that exact category name; empty when none.
    std::string GetSynonym(const std::string& categoryName) const {
        for (const auto& p : synonymsAntonymsPatterns)
            if (p.categoryName == categoryName) return p.synonym;
        return {};
    }
    std::string GetAntonym(const std::string& categoryName) const {
        for (const auto& p : synonymsAntonymsPatterns)
            if (p.categoryName == categoryName) return p.antonym;
        return {};
    }

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("synonymsAntonymsAsset", s.synonymsAntonymsAsset);
        v("rewardSprites", s.rewardSprites);
        v("configs", s.configs);
        v("startLevelClues", s.startLevelClues);
        v("synonymsAntonymsPatterns", s.synonymsAntonymsPatterns);
    }
};

}  // namespace tessaline::features::daily_bonus
