/*
 * Draws clues at random from a pool and advances active clues when a category's chain has been
 * joined. A picked clue is moved out of its list and switched on; from then on UpdateActiveClues
 * decides by clue type whether a chain concerns it, and UpdateClue strikes the joined tiles from
 * its engaged list. When that list is empty the clue is switched off and the signal bus announces
 * it. The clues themselves hold the progress; the only state kept here is the random source.
 */
#include "features/daily_bonus/clues/daily_challenge_clues_handler.hpp"

#include <algorithm>
#include <chrono>
#include <random>

#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"

namespace tessaline::features::daily_bonus {

namespace sig = app::signals;

namespace {
// Returns a reference so that SetRandom can swap the function in place. The generator inside is
// seeded from the clock once, at the first draw.
std::function<int(int)>& Random() {
    static std::function<int(int)> random = [](int bound) {
        static std::mt19937 source(static_cast<std::mt19937::result_type>(
            std::chrono::high_resolution_clock::now().time_since_epoch().count()));
        // Both ends of the distribution are inclusive, hence bound - 1. The bound must be at least
        // 1, which the pickers ensure by testing for empty first.
        return std::uniform_int_distribution<int>(0, bound - 1)(source);
    };
    return random;
}

std::shared_ptr<sig::DailyChallengeClue> Take(ClueVector& list, int index) {
    // The handle is copied before the erase, which destroys the list's own one.
    auto clue = list[static_cast<std::size_t>(index)];
    list.erase(list.begin() + index);
    if (clue) clue->SwitchClue(true);
    return clue;
}
}  // namespace

void DailyChallengeCluesHandler::SetRandom(std::function<int(int)> random) { Random() = std::move(random); }

std::shared_ptr<sig::DailyChallengeClue> DailyChallengeCluesHandler::PickRandomClue(CluePool& pool) {
    if (pool.Empty()) return nullptr;
    auto& entries = pool.Entries();
    // Each difficulty is equally likely whatever its size: with lists of 1 and 9 clues, the single
    // clue has a chance of 1/2 and each of the nine 1/18.
    auto& list = entries[static_cast<std::size_t>(Random()(static_cast<int>(entries.size())))].second;
    return PickRandomClue(list);
}

std::shared_ptr<sig::DailyChallengeClue> DailyChallengeCluesHandler::PickRandomClue(ClueVector& list) {
    if (list.empty()) return nullptr;
    return Take(list, Random()(static_cast<int>(list.size())));
}

void DailyChallengeCluesHandler::UpdateActiveClues(const ClueList& activeClues, const std::string& combinedCategory,
                                                   const WordsMap& combinedWords, engine::signals::SignalBus& bus) {
    // A copy of the handles: a completion handler may not change the list, but it must not break the walk.
    const ClueList clues = activeClues;
    for (const auto& clue : clues) {
        // Skipping inactive clues keeps a completed clue from firing ClueCompleted again on later
        // chains.
        if (!clue || !clue->Active()) continue;
        switch (clue->ClueType) {
            case sig::ClueType::SimplestCategory:
            case sig::ClueType::IncompleteCategoryName:
            case sig::ClueType::BelongToCategoryWithName:
            case sig::ClueType::BelongToCategoryWithoutName:
                if (clue->EngagedElementsKey == combinedCategory)
                    UpdateClue(clue, combinedCategory, combinedWords, bus);
                break;
            case sig::ClueType::NearbyMatchWordsAmount:
            case sig::ClueType::SynonymousCategory:
            case sig::ClueType::AntonymousCategory:
                // No key check is needed: tiles of the chain that the clue does not engage are
                // simply not found in its list.
                UpdateClue(clue, combinedCategory, combinedWords, bus);
                break;
            case sig::ClueType::CategoriesAmount:
                break;
            default:
                foundation::logging::LogError(foundation::logging::LogManager::GetLogger<DailyChallengeCluesHandler>(),
                                              "{0} not implemented!", static_cast<int>(clue->ClueType));
                break;
        }
    }
}

void DailyChallengeCluesHandler::UpdateClue(const std::shared_ptr<sig::DailyChallengeClue>& clue,
                                            const std::string& combinedCategory, const WordsMap& combinedWords,
                                            engine::signals::SignalBus& bus) {
    if (!clue) return;
    // A reference to the clue's own pointer, so a list created here is stored in the clue.
    auto& engaged = clue->EngagedElementsList;
    if (!engaged) engaged = std::make_shared<sig::PresenterList>();
    if (const auto* combined = combinedWords.Find(combinedCategory); combined && *combined) {
        for (const auto& tile : **combined) {
            auto it = std::find(engaged->begin(), engaged->end(), tile);
            if (it != engaged->end()) engaged->erase(it);
        }
    }
    // With tiles a, b and c engaged, a chain of a and b leaves c, and the clue completes when a
    // later chain brings c. A clue that had no list completes at once.
    if (engaged->empty()) {
        // Switched off before the signal, so listeners already see the clue as inactive.
        clue->SwitchClue(false);
        bus.Fire(sig::DailyChallengeSignals::ClueCompleted{clue});
    }
}

}  // namespace tessaline::features::daily_bonus
