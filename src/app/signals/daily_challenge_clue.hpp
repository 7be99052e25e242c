#pragma once
// DailyChallengeClue: one clue of a daily level, carried by DailyChallengeSignals. Made inactive by a clue
// command; active once picked into the daily manager's active list; inactive again when completed. Shared
// between the pool, the manager's active list and the clue panel, which find a clue by identity.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "app/signals/gameplay_signals.hpp"

namespace tessaline::app::signals {

// Values as stored in the configuration asset; there is no 0.
enum class ClueType : std::uint8_t {
    CategoriesAmount = 1,
    NearbyMatchWordsAmount = 2,
    SynonymousCategory = 3,
    AntonymousCategory = 4,
    SimplestCategory = 5,
    IncompleteCategoryName = 6,
    BelongToCategoryWithName = 7,
    BelongToCategoryWithoutName = 8,
};

// Undefined stands for any difficulty in the list of free clues.
enum class ClueDifficulty : std::uint8_t { Undefined = 0, Easy = 1, Medium = 2, Hard = 3 };

class DailyChallengeClue {
public:
    // engagedElementsList: the tiles the clue waits for (none for CategoriesAmount); a shared list, so a clue
    // may engage the very list the manager keeps for a category.
    DailyChallengeClue(signals::ClueType clueType, ClueDifficulty difficulty, std::string clueText,
                       std::string engagedElementsKey, std::shared_ptr<PresenterList> engagedElementsList)
        : ClueType(clueType),
          Difficulty(difficulty),
          ClueText(std::move(clueText)),
          EngagedElementsKey(std::move(engagedElementsKey)),
          EngagedElementsList(std::move(engagedElementsList)) {}

    signals::ClueType ClueType;
    ClueDifficulty Difficulty;
    std::string ClueText;            // rich text, ready to show
    std::string EngagedElementsKey;  // a category key, or the word of a NearbyMatchWordsAmount clue
    std::shared_ptr<PresenterList> EngagedElementsList;

    bool Active() const { return _active; }
    void SwitchClue(bool active) { _active = active; }

private:
    bool _active = false;
};

}  // namespace tessaline::app::signals
