/*
 * Picks seeds for a level, converts levels to and from JSON, and tests whether a level can be
 * played. LevelInfoFromJson is lenient: it keeps what it can read and lists the rest as problems.
 * StoredLevelInfoFromJson is strict: it calls that reader, rejects a level with any problem and
 * then runs CheckLevelPlayable. Seeds are found by id, not position, through three separate slots
 * on LevelInfo (seedId, seedIdDaily, seedIdBonusLevel); getters look a slot up, while
 * GetRandomSeed and the two Update methods move it on.
 */
#include "app/content/level_records.hpp"

#include "app/content/content_members.hpp"

#include <algorithm>
#include <random>
#include <set>

#include <fmt/format.h>

namespace tessaline::levels {

using ojson = nlohmann::ordered_json;

const char* ToString(LevelType type) noexcept {
    switch (type) {
        case LevelType::Default:
            return "Default";
        case LevelType::DailyChallenge:
            return "DailyChallenge";
        case LevelType::BonusLevel:
            return "BonusLevel";
    }
    return "Unknown";
}

Category::Category(std::string group_, std::string difficulty_, std::string name_, std::vector<std::string> words_)
    : name(std::move(name_)), difficulty(std::move(difficulty_)), group(std::move(group_)), words(std::move(words_)) {}

bool Category::Contains(const std::string& word) const {
    return std::find(words.begin(), words.end(), word) != words.end();
}

WordGroup::WordGroup(std::string name, std::vector<Category> cats)
    : wordGroupName(std::move(name)), categories(std::move(cats)) {}

Seed::Seed(int id, std::vector<std::string> w) : seedId(id), words(std::move(w)) {}

std::string NewRandomUuidText() {
    // One generator per thread, seeded once, so calls need no lock.
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    unsigned char b[16];
    for (int i = 0; i < 16; i += 8) {
        auto v = rng();
        for (int k = 0; k < 8; ++k) b[i + k] = static_cast<unsigned char>(v >> (k * 8));
    }
    // Sets the version 4 and variant bits of a random UUID: a byte 0xAB at index 6 becomes 0x4B,
    // and 0xFF at index 8 becomes 0xBF.
    b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);
    b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);
    std::string s;
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) s += '-';
        s += fmt::format("{:02x}", b[i]);
    }
    return s;
}

LevelInfo::LevelInfo(std::string id_) : id(id_.empty() ? NewRandomUuidText() : std::move(id_)) {}

std::vector<std::string> LevelInfo::Categories() const {
    std::vector<std::string> names;
    for (const auto& g : wordGroups)
        for (const auto& c : g.categories) names.push_back(c.name);
    return names;
}

std::vector<Category> LevelInfo::CategoriesList() const {
    std::vector<Category> out;
    for (const auto& g : wordGroups)
        for (const auto& c : g.categories) out.push_back(c);
    return out;
}

std::vector<Category> LevelInfo::CategoriesEditor() const {
    std::vector<Category> out;
    for (const auto& g : wordGroups)
        for (const auto& c : g.categories) out.emplace_back(c.group, c.difficulty, c.name, c.words);
    return out;
}

// May reallocate the vector, so Seed pointers handed out earlier by the getters must not be used
// afterwards. Repeated ids are not checked here.
void LevelInfo::AddSeed(Seed seed) { seeds.push_back(std::move(seed)); }

static const Seed* FindSeed(const std::vector<Seed>& seeds, int id) {
    for (const auto& s : seeds)
        if (s.seedId == id) return &s;
    return nullptr;
}

const Seed* LevelInfo::GetSeed() const { return FindSeed(seeds, seedId); }

// Falls back to the first seed for an unknown number, so null means the level has no seeds at all.
const Seed* LevelInfo::GetSeed(int number) const {
    if (const Seed* s = FindSeed(seeds, number)) return s;
    return seeds.empty() ? nullptr : &seeds.front();
}

// There is no fallback to the first seed: the result is null while the slot names no seed, as a
// slot of 0 does in a level that passed CheckLevelPlayable.
const Seed* LevelInfo::GetDailyChallengeSeed() const { return FindSeed(seeds, seedIdDaily); }
const Seed* LevelInfo::GetBonusLevelSeed() const { return FindSeed(seeds, seedIdBonusLevel); }

// Steps to the seed after previousSeed in list order, wrapping at the end, and stores the choice
// in seedId; no random number is drawn. With ids 3, 8, 12, a previous 8 gives 12 and a previous 12
// gives 3.
const Seed* LevelInfo::GetRandomSeed(int previousSeed) {
    if (seeds.empty()) return nullptr;
    if (seeds.size() == 1) {
        seedId = seeds.front().seedId;
        return &seeds.front();
    }
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        if (seeds[i].seedId != previousSeed) continue;
        const Seed& next = i + 1 < seeds.size() ? seeds[i + 1] : seeds.front();
        seedId = next.seedId;
        return &next;
    }
    // Unknown previous seed: keep the current choice (the first seed when seedId names none).
    const Seed* current = GetSeed(seedId);
    seedId = current->seedId;
    return current;
}

// Advances a slot to the next seed id, wrapping at the end. A slot of 0 counts as standing on the
// first seed, so with ids 3, 8, 12 the first call gives 8, then 12, then 3; with a single seed it
// stays on that one.
static void MoveSeed(const std::vector<Seed>& seeds, int& slot) {
    if (seeds.empty()) return;
    if (slot == 0) slot = seeds.front().seedId;
    std::ptrdiff_t i = -1;
    for (std::size_t k = 0; k < seeds.size(); ++k)
        if (seeds[k].seedId == slot) {
            i = static_cast<std::ptrdiff_t>(k);
            break;
        }
    // An id that was not found leaves i at -1, so i + 1 picks the first seed.
    slot = (i + 1 == static_cast<std::ptrdiff_t>(seeds.size())) ? seeds.front().seedId : seeds[i + 1].seedId;
}

void LevelInfo::UpdateDailyChallengeSeed() { MoveSeed(seeds, seedIdDaily); }
void LevelInfo::UpdateBonusLevelSeed() { MoveSeed(seeds, seedIdBonusLevel); }

void LevelInfo::LevelInfoInitialize(std::vector<WordGroup> groups, int perPlus, int plus, int onStart, int grid,
                                    int maxChain, int seed, levels::LevelType type) {
    wordGroups = std::move(groups);
    wordsPerPlus = perPlus;
    wordsPlus = plus;
    wordsOnStart = onStart;
    columnGrid = grid;
    maxSelectedElementsInChair = maxChain;
    seedId = seed;
    levelType = type;
}

void to_json(ojson& j, const Category& c) {
    j = ojson::object();
    j["category"] = c.name;
    j["difficulty"] = c.difficulty;
    j["group"] = c.group;
    j["words"] = c.words;
}

void to_json(ojson& j, const WordGroup& g) {
    j = ojson::object();
    j["wordGroupName"] = g.wordGroupName;
    j["categories"] = g.categories;
}

void to_json(ojson& j, const Seed& s) {
    j = ojson::object();
    j["seed_id"] = s.seedId;
    j["words"] = s.words;
}

// Writes the keys LevelInfoFromJson reads, so a field added here needs a reader there. levelType
// goes out as its number, the form the reader expects.
void to_json(ojson& j, const LevelInfo& l) {
    j = ojson::object();
    j["id"] = l.id;
    j["generated"] = l.isGenerated;
    j["columnGrid"] = l.columnGrid;
    j["wordsGroup"] = l.wordGroups;
    j["wordsPerPlus"] = l.wordsPerPlus;
    j["wordsPlus"] = l.wordsPlus;
    j["wordsOnStart"] = l.wordsOnStart;
    j["maxSelectedElementsInChair"] = l.maxSelectedElementsInChair;
    j["seeds"] = l.seeds;
    j["seedId"] = l.seedId;
    j["seedIdDaily"] = l.seedIdDaily;
    j["seedIdBonusLevel"] = l.seedIdBonusLevel;
    j["levelType"] = static_cast<int>(l.levelType);
}

ojson LevelInfoToJson(const LevelInfo& level) { return ojson(level); }

using namespace content_members;

// Only a value that is not an object fails; trouble with a member goes into problems and the
// category is still returned.
std::optional<Category> CategoryFromJson(const ojson& j, std::string* error, std::vector<std::string>* problems) {
    if (!j.is_object()) {
        if (error) *error = std::string("category is ") + j.type_name() + ", not an object";
        return std::nullopt;
    }
    Category c;
    ReadText(j, "category", c.name, problems);
    ReadTextOrInt(j, "difficulty", c.difficulty, problems);
    ReadText(j, "group", c.group, problems);
    ReadTexts(j, "words", c.words, problems);
    return c;
}

std::optional<LevelInfo> LevelInfoFromJson(const ojson& j, std::string* error, std::vector<std::string>* problems) {
    if (!j.is_object()) {
        if (error) *error = std::string("level record is ") + j.type_name() + ", not an object";
        return std::nullopt;
    }
    std::string id;
    ReadText(j, "id", id, problems);
    // An id still empty here is replaced with a random UUID by the constructor, so reading such a
    // record twice gives two different ids.
    LevelInfo l(id);
    ReadBool(j, "generated", l.isGenerated, problems);
    ReadInt(j, "columnGrid", l.columnGrid, problems);
    if (const auto* groups = Array(j, "wordsGroup", problems)) {
        for (std::size_t gi = 0; gi < groups->size(); ++gi) {
            const auto& g = (*groups)[gi];
            const std::string where = "wordsGroup[" + std::to_string(gi) + "]";
            if (!g.is_object()) {
                Note(problems, where, "an object", g);
                continue;
            }
            WordGroup wg;
            Problems inner;
            ReadText(g, "wordGroupName", wg.wordGroupName, &inner);
            if (const auto* cs = Array(g, "categories", &inner)) {
                for (std::size_t ci = 0; ci < cs->size(); ++ci) {
                    // Problems are collected separately for each nesting level, then handed to
                    // Nest with the path of their element, so a report can point to one category
                    // inside one group.
                    Problems categoryProblems;
                    std::string why;
                    if (auto cat = CategoryFromJson((*cs)[ci], &why, &categoryProblems))
                        wg.categories.push_back(std::move(*cat));
                    else
                        inner.push_back("categories[" + std::to_string(ci) + "]: " + why);
                    Nest(&inner, "categories[" + std::to_string(ci) + "]", categoryProblems);
                }
            }
            Nest(problems, where, inner);
            l.wordGroups.push_back(std::move(wg));
        }
    }
    ReadInt(j, "wordsPerPlus", l.wordsPerPlus, problems);
    ReadInt(j, "wordsPlus", l.wordsPlus, problems);
    ReadInt(j, "wordsOnStart", l.wordsOnStart, problems);
    ReadInt(j, "maxSelectedElementsInChair", l.maxSelectedElementsInChair, problems);
    if (const auto* seeds = Array(j, "seeds", problems)) {
        for (std::size_t si = 0; si < seeds->size(); ++si) {
            const auto& s = (*seeds)[si];
            const std::string where = "seeds[" + std::to_string(si) + "]";
            if (!s.is_object()) {
                Note(problems, where, "an object", s);
                continue;
            }
            Seed seed;
            Problems inner;
            ReadInt(s, "seed_id", seed.seedId, &inner);
            ReadTexts(s, "words", seed.words, &inner);
            Nest(problems, where, inner);
            l.seeds.push_back(std::move(seed));
        }
    }
    ReadInt(j, "seedId", l.seedId, problems);
    ReadInt(j, "seedIdDaily", l.seedIdDaily, problems);
    ReadInt(j, "seedIdBonusLevel", l.seedIdBonusLevel, problems);
    int type = 0;
    ReadInt(j, "levelType", type, problems);
    // A number outside the enum is kept here; CheckLevelPlayable is what turns it away.
    l.levelType = static_cast<levels::LevelType>(type);
    return l;
}

// Returns the first problem found, or nullopt for a playable level. The order counts: columnGrid
// is known to be at least 1 before anything is divided by it.
std::optional<std::string> CheckLevelPlayable(const LevelInfo& l) {
    if (l.levelType != LevelType::Default && l.levelType != LevelType::DailyChallenge &&
        l.levelType != LevelType::BonusLevel)
        return fmt::format("unknown level type {}", static_cast<int>(l.levelType));
    if (l.columnGrid < 1) return fmt::format("columnGrid {} is below 1", l.columnGrid);
    if (l.wordsOnStart < 1 || l.wordsPerPlus < 0 || l.wordsPlus < 0)
        return fmt::format("bad counts: wordsOnStart {}, wordsPerPlus {}, wordsPlus {}", l.wordsOnStart, l.wordsPerPlus,
                           l.wordsPlus);
    // The start shows wordsOnStart / columnGrid rows and each plus press wordsPerPlus / columnGrid more.
    const auto columns = static_cast<std::int64_t>(l.columnGrid);
    // Only whole rows count. With columnGrid 4, wordsOnStart 16, wordsPerPlus 8 and wordsPlus 3
    // there are 4 start rows and 4 + 3 * 2 = 10 shown rows; wordsPerPlus 6 would add one row per
    // press. The 64-bit type keeps the product from overflowing.
    const std::int64_t startRows = l.wordsOnStart / columns;
    const std::int64_t shownRows = startRows + static_cast<std::int64_t>(l.wordsPlus) * (l.wordsPerPlus / columns);
    if (startRows < 1) return fmt::format("wordsOnStart {} fills no row of {} columns", l.wordsOnStart, l.columnGrid);
    if (l.maxSelectedElementsInChair < 2)
        return fmt::format("maxSelectedElementsInChair {} is below 2", l.maxSelectedElementsInChair);
    if (l.wordGroups.empty()) return "no word groups";
    // Every word of every category is placed once; the trash category's words may be more than its cells.
    std::multiset<std::string> all;
    std::set<std::string> trash;
    for (const auto& g : l.wordGroups) {
        if (g.categories.empty()) return fmt::format("word group '{}' has no category", g.wordGroupName);
        for (const auto& c : g.categories) {
            if (c.name.empty()) return fmt::format("word group '{}' has a category without a name", g.wordGroupName);
            if (c.words.empty()) return fmt::format("category '{}' has no words", c.name);
            // Ordinary words go into a multiset, so a word found in two categories has to be
            // placed twice; trash words go into a set, where repeats collapse.
            if (c.name == "trashCategory")
                trash.insert(c.words.begin(), c.words.end());
            else
                all.insert(c.words.begin(), c.words.end());
        }
    }
    if (l.seeds.empty()) return "no seeds";
    std::set<int> ids;
    for (const auto& s : l.seeds) {
        // MoveSeed reads 0 as a slot not yet set, so no seed may use it as an id.
        if (s.seedId == 0) return "a seed has id 0";
        // FindSeed stops at the first match, so a second seed with the same id could not be
        // reached by id.
        if (!ids.insert(s.seedId).second) return fmt::format("seed id {} repeats", s.seedId);
        if (s.words.size() % static_cast<std::size_t>(l.columnGrid) != 0)
            return fmt::format("seed {} holds {} words, not a multiple of columnGrid {}", s.seedId, s.words.size(),
                               l.columnGrid);
        std::multiset<std::string> placed;
        std::set<std::string> placedTrash;
        for (const auto& w : s.words) {
            // Strips the eight-letter ending: "appleTrashCan" is checked as "apple", while the
            // bare word "TrashCan" is left whole.
            auto word = w.size() > 8 && w.ends_with("TrashCan") ? w.substr(0, w.size() - 8) : w;
            // A word that also belongs to an ordinary category counts as ordinary. Words found
            // only in the trash category may be left out of a seed but not repeated.
            if (trash.count(word) && !all.count(word)) {
                if (!placedTrash.insert(word).second)
                    return fmt::format("seed {} places the trash word '{}' twice", s.seedId, word);
            } else {
                placed.insert(std::move(word));
            }
        }
        // Multisets compare with counts, so this catches a missing, unknown or doubled word alike.
        if (placed != all) return fmt::format("seed {} does not hold every word of the level exactly once", s.seedId);
        const auto rows = static_cast<std::int64_t>(s.words.size()) / columns;
        // Equality passes: with 10 shown rows on 4 columns, a seed of 40 words is accepted and one
        // of 44 (11 rows) is not.
        if (shownRows < rows)
            return fmt::format(
                "seed {} has {} rows, but the start and {} plus presses show {} (wordsOnStart {}, wordsPerPlus {})",
                s.seedId, rows, l.wordsPlus, shownRows, l.wordsOnStart, l.wordsPerPlus);
    }
    if (!l.GetSeed()) return fmt::format("seedId {} names no seed", l.seedId);
    return std::nullopt;
}

std::optional<LevelInfo> StoredLevelInfoFromJson(const ojson& j, std::string* why) {
    std::vector<std::string> problems;
    auto level = LevelInfoFromJson(j, why, &problems);
    if (!level) return std::nullopt;
    // A level with a member left at its default could still pass the playable check while
    // differing from what was stored, so mistyped members are refused first.
    if (!problems.empty()) {
        std::string list;
        // Names at most three: five problems give the first three followed by "; 2 more".
        for (std::size_t i = 0; i < problems.size() && i < 3; ++i) list += (i ? "; " : "") + problems[i];
        if (problems.size() > 3) list += fmt::format("; {} more", problems.size() - 3);
        if (why) *why = "mistyped members: " + list;
        return std::nullopt;
    }
    if (auto problem = CheckLevelPlayable(*level)) {
        if (why) *why = *problem;
        return std::nullopt;
    }
    return level;
}

}  // namespace tessaline::levels
