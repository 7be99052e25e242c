#pragma once
// The clue pool of one generation: clues by difficulty, the difficulties in the order they were first added.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/save/json_record.hpp"
#include "app/signals/feature_signals.hpp"

namespace tessaline::features::daily_bonus {

using app::signals::ClueDifficulty;
// Category name (or word) to the tiles of that category; the lists are shared with the clues that engage them.
using WordsMap = app::save::OrderedMap<std::shared_ptr<app::signals::PresenterList>>;
using ClueList = app::signals::DailyChallengeSignals::ClueList;
using ClueVector = std::vector<std::shared_ptr<app::signals::DailyChallengeClue>>;

class CluePool {
public:
    ClueVector* Find(ClueDifficulty difficulty) {
        for (auto& [d, clues] : _entries)
            if (d == difficulty) return &clues;
        return nullptr;
    }
    void Add(ClueDifficulty difficulty, ClueVector clues) {
        if (auto* list = Find(difficulty)) {
            list->insert(list->end(), clues.begin(), clues.end());
            return;
        }
        _entries.emplace_back(difficulty, std::move(clues));
    }
    bool Empty() const { return _entries.empty(); }
    std::size_t Count() const { return _entries.size(); }
    std::size_t ClueCount() const {
        std::size_t n = 0;
        for (const auto& [d, clues] : _entries) n += clues.size();
        return n;
    }
    std::vector<std::pair<ClueDifficulty, ClueVector>>& Entries() { return _entries; }
    const std::vector<std::pair<ClueDifficulty, ClueVector>>& Entries() const { return _entries; }

private:
    std::vector<std::pair<ClueDifficulty, ClueVector>> _entries;
};

}  // namespace tessaline::features::daily_bonus
