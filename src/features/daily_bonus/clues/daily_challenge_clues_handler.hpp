#pragma once
// The daily clue handler: random picks from a pool (a difficulty first, then a clue of it; a picked clue leaves
// the pool and turns active) and the progress of the active clues after a correct chain. One random source for
// the life of the process. Main loop only.
#include <functional>
#include <memory>
#include <string>

#include "engine/signals/signal_bus.hpp"
#include "features/daily_bonus/clues/clue_pool.hpp"

namespace tessaline::features::daily_bonus {

class DailyChallengeCluesHandler {
public:
    // Null when the pool (or the list) is empty.
    static std::shared_ptr<app::signals::DailyChallengeClue> PickRandomClue(CluePool& pool);
    static std::shared_ptr<app::signals::DailyChallengeClue> PickRandomClue(ClueVector& list);
    // For each active clue: types 5 to 8 when the chain's category is theirs, types 2 to 4 on every chain; type 1
    // never completes. A clue whose engaged tiles are all joined turns inactive and ClueCompleted fires.
    static void UpdateActiveClues(const ClueList& activeClues, const std::string& combinedCategory,
                                  const WordsMap& combinedWords, engine::signals::SignalBus& signalBus);
    static void UpdateClue(const std::shared_ptr<app::signals::DailyChallengeClue>& clue,
                           const std::string& combinedCategory, const WordsMap& combinedWords,
                           engine::signals::SignalBus& signalBus);
    // Tests: the random source, a value in [0, bound).
    static void SetRandom(std::function<int(int bound)> random);
};

}  // namespace tessaline::features::daily_bonus
