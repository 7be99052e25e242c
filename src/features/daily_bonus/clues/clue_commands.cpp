/*
 * Generates daily challenge clues from the words on the field, with one command for each kind of
 * clue. UpdateData gives a command its inputs, then Execute runs the command's Gather, which fills
 * localized patterns and adds results through AddClue or returns a failure reason. Execute ends in
 * one of two callbacks, with the clues or with the reason. The word maps and the active clues are
 * held by pointer, so they must stay alive from UpdateData to the end of Execute.
 */
#include "features/daily_bonus/clues/clue_commands.hpp"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <random>

#include <fmt/format.h>

#include "app/ports/levels/i_level_loader.hpp"
#include "features/daily_bonus/clues/clue_text.hpp"
#include "game/core/field/i_game_play_service.hpp"
#include "game/core/words/presenter.hpp"

namespace tessaline::features::daily_bonus {

namespace sig = app::signals;

// The switch has no default label, which lets a compiler warn when a new clue type is left out.
// The final return covers values outside the enum.
const char* ClueTypeName(ClueType type) {
    switch (type) {
        case ClueType::CategoriesAmount:
            return "CategoriesAmount";
        case ClueType::NearbyMatchWordsAmount:
            return "NearbyMatchWordsAmount";
        case ClueType::SynonymousCategory:
            return "SynonymousCategory";
        case ClueType::AntonymousCategory:
            return "AntonymousCategory";
        case ClueType::SimplestCategory:
            return "SimplestCategory";
        case ClueType::IncompleteCategoryName:
            return "IncompleteCategoryName";
        case ClueType::BelongToCategoryWithName:
            return "BelongToCategoryWithName";
        case ClueType::BelongToCategoryWithoutName:
            return "BelongToCategoryWithoutName";
    }
    return "Unknown";
}

namespace {

// Gives null both for an empty pointer and for a component that is not a presenter, so callers
// must test the result.
game::Presenter* TileOf(const sig::PresenterPtr& p) { return dynamic_cast<game::Presenter*>(p.Get()); }

std::string ShownWord(const sig::PresenterPtr& p) {
    const auto* tile = TileOf(p);
    return tile ? tile->LocalizedWord() : std::string();
}

// The words of the tiles into "(0)", "(1)", ... and the category's name into "{0}", in one pass.
std::string WordsText(const std::string& pattern, const sig::PresenterList& tiles, const std::string* categoryName) {
    // For tiles "sun" and "moon" and the name "sky", the pattern "(0), (1): {0}" becomes the three
    // formatted words in those places. A single pass keeps a word that happens to contain "(1)"
    // from being filled in again.
    std::vector<std::pair<std::string, std::string>> tokens;
    for (std::size_t i = 0; i < tiles.size(); ++i)
        tokens.emplace_back("(" + std::to_string(i) + ")", ClueCommand::FormatWord(ShownWord(tiles[i])));
    // Type 8 passes null here, so its text never receives the category's name.
    if (categoryName) tokens.emplace_back("{0}", ClueCommand::FormatWord(*categoryName));
    return clue_text::Fill(pattern, tokens);
}

}  // namespace

// Gives each tile a random key, sorts by key and takes the first count. With 5 tiles and a count
// of 3, the result is 3 different entries in random order; a count above the size returns the
// whole list shuffled. The input list is left unchanged.
sig::PresenterList SelectRandomElements(const sig::PresenterList& tiles, std::size_t count) {
    std::mt19937 random(
        static_cast<std::mt19937::result_type>(std::chrono::high_resolution_clock::now().time_since_epoch().count()));
    std::vector<std::pair<std::uint32_t, sig::PresenterPtr>> keyed;
    keyed.reserve(tiles.size());
    for (const auto& tile : tiles) keyed.emplace_back(random(), tile);
    // Only the keys are compared, and tiles with equal keys keep their order in the input.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    sig::PresenterList out;
    for (std::size_t i = 0; i < keyed.size() && i < count; ++i) out.push_back(keyed[i].second);
    return out;
}

// ---- base

void ClueCommand::UpdateData(const WordsMap& fieldWords, const WordsMap& combinedWords, const ClueConfig& config,
                             const ClueList& activeClues) {
    // Only addresses are kept for the maps and the clue list, while the config is copied.
    GameFieldWords = &fieldWords;
    CombinedWords = &combinedWords;
    Config = config;
    _activeClues = &activeClues;
}

std::string ClueCommand::ToString() const { return fmt::format("Command for type {0}", ClueTypeName(Config.clueType)); }

std::string ClueCommand::FormatWord(const std::string& word) { return clue_text::FormatWord(word); }

bool ClueCommand::ClueExists(const std::string& text) const {
    if (!_activeClues || _activeClues->empty()) return false;
    // Compares the finished localized text, so a clue of another type with the same wording also
    // counts as existing. Null entries are skipped.
    return std::any_of(_activeClues->begin(), _activeClues->end(),
                       [&](const auto& clue) { return clue && clue->ClueText == text; });
}

void ClueCommand::AddClue(std::string text, std::string key, std::shared_ptr<sig::PresenterList> engaged) {
    // Skipping is silent. If a run yields nothing but known clues, Execute sees an empty list and
    // reports failure.
    if (ClueExists(text)) return;
    _generatedClues.push_back(std::make_shared<sig::DailyChallengeClue>(
        Config.clueType, Config.clueDifficulty, std::move(text), std::move(key), std::move(engaged)));
}

void ClueCommand::Execute(const ClueSuccess& onSuccess, const ClueFailure& onFailed) {
    // Drops what an earlier run may have left behind after failing.
    _generatedClues.clear();
    // The Gather methods dereference these maps without testing them, so a command without data
    // has to stop here.
    if (!GameFieldWords || !CombinedWords) {
        onFailed(ToString(), NoPossibleCluesMessage);
        return;
    }
    const std::string reason = Gather();
    // An empty reason means success. Any text means failure, even if clues were added before it
    // was returned.
    if (!reason.empty()) {
        onFailed(ToString(), reason);
        return;
    }
    if (_generatedClues.empty()) {
        onFailed(ToString(), NoPossibleCluesMessage);
        return;
    }
    onSuccess(ToString(), {Config.clueDifficulty, std::move(_generatedClues)});
    // A moved-from vector has an unspecified content, so the member gets a fresh one for the next
    // run.
    _generatedClues = ClueVector();
}

// ---- type 1

std::string CategoriesAmountCommand::Gather() {
    LocalizedCluePattern = clue_text::Lookup(Config.clueDisplayPattern);
    const int n = _gamePlayService ? _gamePlayService->GetCategoriesAmountFromLevel() : 0;
    // This clue speaks of the level as a whole, so it has no category key and engages no tiles.
    AddClue(clue_text::Fill(LocalizedCluePattern, {{"{0}", std::to_string(n)}}), std::string(), nullptr);
    return {};
}

// ---- type 2

std::string NearbyMatchWordsCommand::SingularKey(const std::string& key) {
    std::string out;
    const std::string plural = MultipleWordsText;
    // Copies the key from left to right, swapping each plural marker for the singular one. Were
    // the markers "words" and "word", "near_words" would become "near_word". Replaced text is not
    // scanned again, and a key without the marker comes back unchanged. The plural marker must not
    // be empty, as the scan advances by its length.
    for (std::size_t at = 0; at < key.size();) {
        if (key.compare(at, plural.size(), plural) == 0) {
            out += SingleWordText;
            at += plural.size();
        } else {
            out += key[at++];
        }
    }
    return out;
}

std::string NearbyMatchWordsCommand::Gather() {
    const std::string pluralPattern = clue_text::Lookup(Config.clueDisplayPattern);
    const std::string singularPattern = clue_text::Lookup(SingularKey(Config.clueDisplayPattern));
    LocalizedCluePattern = pluralPattern;
    app::save::OrderedMap<sig::PresenterList> possible;
    for (const auto& [category, list] : *GameFieldWords) {
        if (!list || !_gamePlayService) continue;
        std::vector<game::Presenter*> tiles;
        for (const auto& p : *list)
            if (auto* tile = TileOf(p)) tiles.push_back(tile);
        const auto near = _gamePlayService->FindAllMatchingWords(tiles, MaxMatchingWordDistance);
        for (const auto& [word, nearTiles] : near) {
            // Results are merged by word across categories: 2 tiles found through one category and
            // 1 through another give a single entry of 3.
            auto* entry = possible.Find(word);
            if (!entry) entry = &possible.Set(word, {});
            for (auto* tile : nearTiles) entry->push_back(sig::PresenterPtr(tile));
        }
    }
    if (possible.Empty()) return NoPossibleCluesMessage;
    for (const auto& [word, tiles] : possible) {
        const std::size_t m = tiles.size();
        // The number shown is one less than the tile count: 4 tiles are announced as 3 with the
        // plural pattern, and 2 tiles as 1, the case that needs the singular.
        const std::string& pattern = m == 2 ? singularPattern : pluralPattern;
        // The player sees the localized word of the first tile, while the clue's key remains the
        // word from the search.
        const std::string shown = tiles.empty() ? word : ShownWord(tiles.front());
        AddClue(clue_text::Fill(pattern, {{"{0}", FormatWord(shown)}, {"{1}", std::to_string(m - 1)}}), word,
                std::make_shared<sig::PresenterList>(tiles));
    }
    return {};
}

// ---- types 3 and 4

std::string SynonymousCategoryCommand::Gather() {
    LocalizedCluePattern = clue_text::Lookup(Config.clueDisplayPattern);
    for (const auto& [category, list] : *GameFieldWords) {
        // Types 3 and 4 share this body and differ in what WordFor returns. An empty key means the
        // category has no such word and gets no clue.
        const std::string key = WordFor(category);
        if (key.empty()) continue;
        auto engaged = std::make_shared<sig::PresenterList>();
        // Engages the first tiles in list order, up to the minimum amount: with a minimum of 2 and
        // 5 tiles, the first two. A null list still gives a clue, with no tiles engaged.
        if (list)
            for (std::size_t i = 0; i < list->size() && i < Config.WordsMinimumAmount(); ++i)
                engaged->push_back((*list)[i]);
        AddClue(clue_text::Fill(LocalizedCluePattern, {{"{0}", FormatWord(clue_text::Lookup(key))}}), category,
                std::move(engaged));
    }
    return {};
}

// ---- type 5

std::string SimplestCategoryCommand::ToString() const {
    return fmt::format("Command for type {0} with minimum {1} words", ClueTypeName(Config.clueType),
                       static_cast<int>(Config.WordsMinimumAmount()));
}

std::string SimplestCategoryCommand::Gather() {
    // Difficulties are stored with the level's categories and not in the field map, so this type
    // needs the loaded level.
    const auto level = _levelLoader ? _levelLoader->LevelInfo() : nullptr;
    if (!level) return "No word categories can be retrieved from level!";
    // byDifficulty keeps pointers into this list, so it must stay alive and unchanged until the
    // clues are added.
    const auto categories = level->CategoriesList();
    LocalizedCluePattern = clue_text::Lookup(Config.clueDisplayPattern);
    std::vector<std::pair<std::uint8_t, std::vector<const levels::Category*>>> byDifficulty;
    for (const auto& [name, list] : *GameFieldWords) {
        if (!list || list->size() < Config.WordsMinimumAmount()) continue;
        const auto it = std::find_if(categories.begin(), categories.end(),
                                     [&](const levels::Category& c) { return c.Name() == name; });
        if (it == categories.end() || it->Difficulty().empty()) continue;
        unsigned value = 0;
        const auto& text = it->Difficulty();
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        // The whole text must be a number from 0 to 255: "3" passes, while "3a", "-1" and "256"
        // leave the category out.
        if (ec != std::errc() || end != text.data() + text.size() || value > 255) continue;
        const auto difficulty = static_cast<std::uint8_t>(value);
        auto slot = std::find_if(byDifficulty.begin(), byDifficulty.end(),
                                 [&](const auto& e) { return e.first == difficulty; });
        if (slot == byDifficulty.end()) slot = byDifficulty.insert(byDifficulty.end(), {difficulty, {}});
        slot->second.push_back(&*it);
    }
    if (byDifficulty.empty()) return "No categories' difficulties found!";
    // 255 is the largest value a slot can hold, so a level whose only difficulty is 255 still
    // finds its match below.
    std::uint8_t smallest = 255;
    for (const auto& [d, list] : byDifficulty) smallest = std::min(smallest, d);
    for (const auto& [d, list] : byDifficulty) {
        // Categories that tie for the lowest difficulty each get a clue: difficulties 3, 1 and 1
        // give two.
        if (d != smallest) continue;
        for (const auto* category : list) {
            const auto* field = GameFieldWords->Find(category->Name());
            if (!field) continue;
            AddClue(
                clue_text::Fill(LocalizedCluePattern, {{"{0}", FormatWord(clue_text::CategoryName(category->Name()))}}),
                category->Name(), *field);
        }
    }
    return {};
}

// ---- type 6

std::string IncompleteCategoryNameCommand::Gather() {
    LocalizedCluePattern = clue_text::Lookup(Config.clueDisplayPattern);
    for (const auto& [category, list] : *GameFieldWords) {
        if (!list || list->size() < Config.WordsMinimumAmount()) continue;
        // The clue shares the field's own list instead of copying it, so it engages the category's
        // full set of tiles.
        AddClue(clue_text::Fill(LocalizedCluePattern, {{"{0}", FormatWord(clue_text::CategoryName(category))}}),
                category, list);
    }
    return {};
}

// ---- type 7

std::string NamedCategoryCommand::ToString() const {
    return fmt::format("Command for type {0} with minimum {1} words and target {2} words",
                       ClueTypeName(Config.clueType), static_cast<int>(Config.WordsMinimumAmount()),
                       static_cast<int>(Config.WordsTargetAmount()));
}

std::string NamedCategoryCommand::Gather() {
    LocalizedCluePattern = clue_text::Lookup(Config.clueDisplayPattern);
    // With a target t of 4 and a minimum k of 2, a category with 5 field tiles gives 4 random
    // ones, one with 3 borrows 1 from the combined words, and one with 1 is passed over.
    const std::size_t t = Config.WordsTargetAmount();
    const std::size_t k = Config.WordsMinimumAmount();
    std::vector<std::pair<std::string, sig::PresenterList>> candidates;
    for (const auto& [category, list] : *GameFieldWords) {
        if (!list) continue;
        const std::size_t c = list->size();
        if (c >= t) {
            candidates.emplace_back(category, SelectRandomElements(*list, t));
        } else if (c >= k) {
            const auto* combined = CombinedWords->Find(category);
            if (!combined || !*combined) continue;
            sig::PresenterList tiles = *list;
            // Borrowed tiles follow the field tiles, in the order of the combined list, and fill
            // only the gap of t - c.
            for (std::size_t i = 0; i < (*combined)->size() && i < t - c; ++i) tiles.push_back((**combined)[i]);
            // A category that is still short is dropped: 2 field tiles and 1 combined tile make 3,
            // below a target of 4.
            if (tiles.size() >= t) candidates.emplace_back(category, std::move(tiles));
        }
    }
    if (candidates.empty()) return NoPossibleCluesMessage;
    for (auto& [category, tiles] : candidates) {
        const std::string name = clue_text::CategoryName(category);
        // The text is built in its own statement because the tiles are moved away in the next one.
        std::string text = WordsText(LocalizedCluePattern, tiles, &name);
        AddClue(std::move(text), category, std::make_shared<sig::PresenterList>(std::move(tiles)));
    }
    return {};
}

// ---- type 8

std::string UnnamedCategoryCommand::ToString() const {
    return fmt::format("Command for type {0} with minimum {1} and target {2}", ClueTypeName(Config.clueType),
                       static_cast<int>(Config.WordsMinimumAmount()), static_cast<int>(Config.WordsTargetAmount()));
}

std::string UnnamedCategoryCommand::Gather() {
    LocalizedCluePattern = clue_text::Lookup(Config.clueDisplayPattern);
    const std::size_t k = Config.WordsMinimumAmount();
    std::vector<std::pair<std::string, sig::PresenterList>> candidates;
    // This type takes exactly the minimum amount, picked at random from the field alone; the
    // target amount appears only in ToString.
    for (const auto& [category, list] : *GameFieldWords)
        if (list && list->size() >= k) candidates.emplace_back(category, SelectRandomElements(*list, k));
    if (candidates.empty()) return NoPossibleCluesMessage;
    for (auto& [category, tiles] : candidates) {
        std::string text = WordsText(LocalizedCluePattern, tiles, nullptr);
        // The wording leaves the category out, but the clue still carries it as its key.
        AddClue(std::move(text), category, std::make_shared<sig::PresenterList>(std::move(tiles)));
    }
    return {};
}

}  // namespace tessaline::features::daily_bonus
