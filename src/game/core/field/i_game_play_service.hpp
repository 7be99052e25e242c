#pragma once
// The questions the play field, the gameplay screen and the clues ask about the tiles on the field: rows and
// tiles in play, categories left, category colours, connectable pairs and the selection line.
// Main loop only; the searches are not re-entrant.
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/save/json_record.hpp"
#include "engine/scene/math_types.hpp"

namespace tessaline::game {

class Presenter;
class Row;

// Insertion-ordered map word-pair key -> [first tile, second tile].
class MatchingWordsMap {
public:
    using Entry = std::pair<std::string, std::vector<Presenter*>>;
    bool Contains(const std::string& key) const { return _index.count(key) != 0; }
    // False (nothing changed) when the key is present.
    bool Add(std::string key, std::vector<Presenter*> tiles) {
        if (!_index.emplace(key, _entries.size()).second) return false;
        _entries.emplace_back(std::move(key), std::move(tiles));
        return true;
    }
    const std::vector<Presenter*>* Find(const std::string& key) const {
        auto it = _index.find(key);
        return it == _index.end() ? nullptr : &_entries[it->second].second;
    }
    size_t Size() const { return _entries.size(); }
    bool Empty() const { return _entries.empty(); }
    const std::vector<Entry>& Entries() const { return _entries; }
    auto begin() const { return _entries.begin(); }
    auto end() const { return _entries.end(); }
    bool operator==(const MatchingWordsMap& o) const { return _entries == o._entries; }

private:
    std::vector<Entry> _entries;
    std::unordered_map<std::string, size_t> _index;
};

using CategoryCounts = app::save::OrderedMap<int>;
using WordsWithCategory = app::save::OrderedMap<std::vector<Presenter*>>;

class IGamePlayService {
public:
    virtual ~IGamePlayService() = default;

    virtual const MatchingWordsMap& AllMatchingWords() const = 0;
    virtual void SetAllMatchingWords(MatchingWordsMap map) = 0;
    virtual void SetUpRows(const std::vector<Row*>& rows) = 0;
    // Fires GameplaySignal.MovesLeft.
    virtual void FinishedGame() = 0;
    virtual CategoryCounts GetAllCategoriesFromLevel() = 0;
    virtual std::vector<Row*> GettingEnableRows(const std::vector<Row*>& rows) = 0;
    virtual int GetCategoriesAmountFromLevel() = 0;
    virtual std::vector<Presenter*> GettingEnabledWordPresenters(const std::vector<Row*>& rows) = 0;
    // Replaces AllMatchingWords with the connectable pairs among the tiles.
    virtual void FindAllMatchingWords(const std::vector<Presenter*>& tiles, bool newControlLogic) = 0;
    virtual std::vector<std::string> GettingEnabledCategories() = 0;
    virtual app::save::OrderedMap<engine::scene::Color> GetGroupedCategoriesAndColors() = 0;
    // Old control logic: the chain after the new link (may be a new list after a cut-back).
    virtual std::vector<Presenter*> DrawLinesBetweenSelectedWords(std::vector<Presenter*> chain,
                                                                  engine::scene::Color color,
                                                                  int maxSelectedElementsInChair) = 0;
    virtual std::vector<Presenter*> DrawLinesBetweenSelectedWordsNewMechanic(const std::vector<Presenter*>& chain,
                                                                             engine::scene::Color color,
                                                                             int maxSelectedElementsInChair,
                                                                             bool tutorialHand, bool isBooster) = 0;
    // Draws the chain's last link only.
    virtual void DrawLinesBetweenSelectedWords(const std::vector<Presenter*>& chain, engine::scene::Color color) = 0;
    // Nearby words of each word (the tile itself included).
    virtual app::save::OrderedMap<std::vector<Presenter*>> FindAllMatchingWords(const std::vector<Presenter*>& tiles,
                                                                                float maxMatchingDistance) = 0;
    virtual app::save::OrderedMap<std::vector<std::vector<Presenter*>>> FindAllMatchingWordsByCategories(
        const std::vector<Presenter*>& tiles, const std::vector<std::string>& categories) = 0;
    virtual void FinalizeSetup(const std::vector<Row*>& createdRowsWithWordPresenter,
                               const WordsWithCategory& wordsWithCategory) = 0;
};

}  // namespace tessaline::game
