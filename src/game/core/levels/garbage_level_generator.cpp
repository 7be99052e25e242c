/*
 * Generates levels that hold ordinary word groups and one group of trash words, and marks one
 * trash word in a seed as the trash can. GenerateLevel drives the work: each ordinary row gets a
 * category, SetupGarbageCategory picks words foreign to those categories, and
 * SetupTrashCanInEachSeed changes the seeds of the finished record before it is stored. The steps
 * share _categoryGroup, the notes of used categories, _rng and _trashGroup, so their order
 * matters. The remaining methods compare group lists with a level or the word database, or build
 * new groups from it.
 */
#include "game/core/levels/garbage_level_generator.hpp"

#include <algorithm>
#include <cctype>
#include <unordered_set>

#include "app/content/level_log.hpp"

namespace tessaline::levels {

namespace {
const LevelLog& Log() {
    static const LevelLog log("GarbageLevelGenerator");
    return log;
}

// The cast to unsigned char is needed because tolower is undefined for negative values, which a
// plain char above 127 can have.
std::string Lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
}  // namespace

// The base class gets null where MakeGenerator passes the quotes database, so nothing in this
// generator may rely on quotes.
GarbageLevelGenerator::GarbageLevelGenerator(LevelGeneratorSettings settings,
                                             std::vector<TrashGroupCategorySettings> rows,
                                             std::shared_ptr<PatternGenerator> patternGenerator,
                                             std::shared_ptr<configs::SOLevels> soLevels,
                                             std::shared_ptr<configs::SOWordDatabase> words,
                                             std::shared_ptr<ILevelStore> levelStore)
    : LevelGenerator(std::move(settings), std::move(patternGenerator), std::move(soLevels), std::move(words), nullptr,
                     std::move(levelStore)),
      categoryGroupSettings(std::move(rows)) {
    // Replaces whatever type the settings carried, in line with the default type GenerateLevel
    // passes to FinishRecord.
    _settings.levelType = LevelType::Default;
}

// A member of the wrong type keeps its default, so a row without a boolean "trash" counts as an
// ordinary row. Entries that are no objects are dropped, and a missing array gives no rows.
std::vector<TrashGroupCategorySettings> GarbageLevelGenerator::RowsFromJson(const nlohmann::ordered_json& j) {
    std::vector<TrashGroupCategorySettings> rows;
    auto it = j.find("categoryGroupSettings");
    if (it == j.end() || !it->is_array()) return rows;
    for (const auto& r : *it) {
        if (!r.is_object()) continue;
        TrashGroupCategorySettings row;
        if (auto g = r.find("group"); g != r.end() && g->is_string()) row.group = g->get<std::string>();
        if (auto c = r.find("category"); c != r.end() && c->is_string()) row.category = c->get<std::string>();
        if (auto t = r.find("trash"); t != r.end() && t->is_boolean()) row.trash = t->get<bool>();
        rows.push_back(std::move(row));
    }
    return rows;
}

// Returns null at the first step that fails, before StoreRecord is reached. A failed trash setup
// is no such step: it only leaves _trashGroup empty.
LevelInfoPtr GarbageLevelGenerator::GenerateLevel(const std::string& levelId, bool editor) {
    // SetupGarbageCategory leaves this member alone when it gives up, so without the reset a
    // second run could carry over the trash words of the level before.
    _trashGroup.reset();
    const auto begun = BeginLevel("Trash level generator");
    if (!begun) return nullptr;
    const int first = *begun;
    auto record = std::make_shared<LevelInfo>(levelId);
    PopulateWordSetByCategory();
    StartLevelDraws(levelId);
    if (!HasCategoriesFor(categoryGroupSettings.size())) return nullptr;
    auto firstTrash =
        std::find_if(categoryGroupSettings.begin(), categoryGroupSettings.end(), [](const auto& r) { return r.trash; });
    for (auto row = categoryGroupSettings.begin(); row != categoryGroupSettings.end(); ++row) {
        if (row->trash) continue;
        int n = _patternGenerator->GetGroupCount(first, row->group);
        // The pick is keyed by the category's own name here.
        auto pick = GetRandomUniqueCategoryWithRightWordsCount(n);
        if (!pick.empty()) pick.front().first = pick.front().second;
        if (row->category.empty()) {
            // An empty draw ends the run only here, where the row depends on it; a row with its
            // own category goes on without one.
            if (pick.empty()) {
                Log().Error(
                    "Previous pattern group settings used all categories with words {}. Add more "
                    "categories with words count => {}",
                    n, n);
                return nullptr;
            }
            _categoryGroup.emplace_back(row->group, pick.front().second);
        } else {
            _categoryGroup.emplace_back(row->group, row->category);
            // Guarantees that pick has a front, which NoteUsed reads below even when the draw
            // found nothing.
            pick.emplace_back(row->group, row->category);
        }
        NoteUsed(pick.front().first, _categoryGroup.back().category);
    }
    (void)firstTrash;
    // Has to follow the loop, because trash candidates are ruled out by the categories recorded
    // there.
    SetupGarbageCategory(first);
    // Ordinary groups after the trash group.
    if (_trashGroup) _wordGroups.push_back(*_trashGroup);
    if (!FinishRecord(*record, first, editor, LevelType::Default)) return nullptr;
    // The marking reads the record's groups and seeds, so it follows FinishRecord, and it precedes
    // StoreRecord so that the marked words are what gets stored.
    record->seeds = SetupTrashCanInEachSeed(*record);
    StoreRecord(record);
    return record;
}

// A category named in the row supplies the words itself; otherwise up to n categories give one
// random word each. Each early return leaves _trashGroup untouched.
void GarbageLevelGenerator::SetupGarbageCategory(int seedId) {
    auto t =
        std::find_if(categoryGroupSettings.begin(), categoryGroupSettings.end(), [](const auto& r) { return r.trash; });
    if (t == categoryGroupSettings.end()) {
        Log().Error(
            "Check bool value in Category Group Settings in Trash Level Generator. Does not contain any "
            "trash group = true");
        return;
    }
    int n = _patternGenerator->GetGroupCount(seedId, t->group);
    std::vector<std::string> trashWords;
    if (!t->category.empty()) {
        const auto* words = _wordSetByCategory.Find(t->category);
        if (!words) {
            Log().Error(
                "Word database not contains category {}. Check Category Group Settings in Trash Level "
                "Generator",
                t->category);
            return;
        }
        if (static_cast<int>(words->size()) < n) {
            Log().Error(
                "Found category not contains needed words count {}. Exception in a getting random unique "
                "category",
                t->category);
            return;
        }
        trashWords = *words;
    } else {
        // Keyed by database group with one category as the value, so the filter below admits at
        // most one category of a group and no two trash words share a group.
        auto representative = PickRepresentatives();
        std::unordered_set<std::string> used;
        for (const auto& [key, category] : _usedCategoriesWithGroup) used.insert(category);
        for (const auto& c : _categoryGroup) used.insert(c.category);
        const std::vector<std::string> onLevel(used.begin(), used.end());
        std::unordered_set<std::string> levelGroups;
        for (const auto& c : onLevel)
            if (const auto* g = _categoryWithGroup.Find(c)) levelGroups.insert(*g);
        std::vector<std::string> candidates;
        for (const auto& [category, words] : _wordSetByCategory) {
            // A category without a database group is left out, since its closeness to the level's
            // categories could not be judged.
            const auto* group = _categoryWithGroup.Find(category);
            // A trash word may not look as if it belonged to a category of the level: none comes from a database
            // group of the level or from a category excluded beside one of it.
            if (static_cast<int>(words.size()) >= n && group && representative[*group] == category &&
                !used.count(category) && !levelGroups.count(*group) && !_exclusions.ExcludedWithAny(category, onLevel))
                candidates.push_back(category);
        }
        // Shuffling before the cut gives each candidate an equal chance: of 9 candidates with n =
        // 4, four random ones stay.
        std::shuffle(candidates.begin(), candidates.end(), _rng);
        if (static_cast<int>(candidates.size()) > n) candidates.resize(static_cast<std::size_t>(n));
        for (const auto& c : candidates) {
            const auto& words = *_wordSetByCategory.Find(c);
            // The distribution includes its upper bound, hence size() - 1.
            trashWords.push_back(words[std::uniform_int_distribution<std::size_t>(0, words.size() - 1)(_rng)]);
        }
    }
    // The category name is the mark by which SetupTrashCanInEachSeed finds the group again.
    _trashGroup = WordGroup(t->group, {Category("trashCategory", Difficulty, "trashCategory", std::move(trashWords))});
}

// Changes the seeds of the record in place and returns a copy of them. Without a trash category
// the seeds come back unchanged.
std::vector<Seed> GarbageLevelGenerator::SetupTrashCanInEachSeed(LevelInfo& record) {
    const Category* trash = nullptr;
    for (const auto& g : record.wordGroups)
        if (!g.categories.empty() && g.categories.front().name == "trashCategory") {
            trash = &g.categories.front();
            break;
        }
    if (!trash) {
        Log().Error("Level {} has no trash group; no trash can marked", record.id);
        return record.seeds;
    }
    for (auto& seed : record.seeds) {
        // Walks backwards and stops at the first hit: in the order nail, apple, rope, pear with
        // nail and rope as trash, only rope becomes "ropeTrashCan".
        for (auto it = seed.words.rbegin(); it != seed.words.rend(); ++it)
            if (trash->Contains(*it)) {
                *it += "TrashCan";
                break;
            }
    }
    return record.seeds;
}

// True reports a repeated name, and case is ignored: "Row" and "row" count as the same group.
bool GarbageLevelGenerator::CheckWordsGroup(const std::vector<WordGroup>& groups) {
    std::unordered_set<std::string> seen;
    for (const auto& g : groups)
        if (!seen.insert(Lower(g.wordGroupName)).second) return true;
    return false;
}

// True reports an entry whose group the level lacks, ignoring case; an empty list gives false.
bool GarbageLevelGenerator::CheckEmptyOrIncorrectWordsGroup(const std::vector<WordGroup>& groups,
                                                            const LevelInfo& level) {
    for (const auto& g : groups) {
        bool found = std::any_of(level.wordGroups.begin(), level.wordGroups.end(), [&](const WordGroup& lg) {
            return Lower(lg.wordGroupName) == Lower(g.wordGroupName);
        });
        if (!found) return true;
    }
    return false;
}

// A category unknown to the database counts as zero words, so it is reported for any group with at
// least one cell.
bool GarbageLevelGenerator::CheckWordsCountInNewWordGroups(const LevelInfo& level, const std::vector<Group>& groups) {
    PopulateWordSetByCategory();
    for (const auto& g : groups) {
        const auto* words = _wordSetByCategory.Find(g.category);
        int have = words ? static_cast<int>(words->size()) : 0;
        if (have < _patternGenerator->GetGroupCount(level.seedId, g.wordGroupName)) return true;
    }
    return false;
}

// Keeps the order of the entries. A category without a database group still gets its word group,
// with an empty group text.
std::vector<WordGroup> GarbageLevelGenerator::GetNewWordGroups(const LevelInfo& level,
                                                               const std::vector<Group>& groups) {
    PopulateWordSetByCategory();
    std::vector<WordGroup> out;
    for (const auto& g : groups) {
        const auto* group = _categoryWithGroup.Find(g.category);
        auto words = GetWordsByCategory(g.category, level.seedId,
                                        _patternGenerator->GetGroupCount(level.seedId, g.wordGroupName));
        out.emplace_back(g.wordGroupName,
                         std::vector<Category>{Category(group ? *group : std::string(), DifficultyText(g.category),
                                                        g.category, std::move(words))});
    }
    return out;
}

}  // namespace tessaline::levels
