#include "app/content/level_records.hpp"

#include <algorithm>
#include <random>
#include <set>

#include <fmt/format.h>

namespace tessaline::levels {

using ojson = nlohmann::ordered_json;

Category::Category(std::string group_, std::string difficulty_, std::string name_, std::vector<std::string> words_)
    : name(std::move(name_)), difficulty(std::move(difficulty_)), group(std::move(group_)), words(std::move(words_)) {}

bool Category::Contains(const std::string& word) const {
    return std::find(words.begin(), words.end(), word) != words.end();
}

WordGroup::WordGroup(std::string name, std::vector<Category> cats)
    : wordGroupName(std::move(name)), categories(std::move(cats)) {}

Seed::Seed(int id, std::vector<std::string> w) : seedId(id), words(std::move(w)) {}

std::string NewRandomUuidText() {
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    unsigned char b[16];
    for (int i = 0; i < 16; i += 8) {
        auto v = rng();
        for (int k = 0; k < 8; ++k) b[i + k] = static_cast<unsigned char>(v >> (k * 8));
    }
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

void LevelInfo::AddSeed(Seed seed) { seeds.push_back(std::move(seed)); }

static const Seed* FindSeed(const std::vector<Seed>& seeds, int id) {
    for (const auto& s : seeds)
        if (s.seedId == id) return &s;
    return nullptr;
}

const Seed* LevelInfo::GetSeed() const { return FindSeed(seeds, seedId); }

const Seed* LevelInfo::GetSeed(int number) const {
    if (const Seed* s = FindSeed(seeds, number)) return s;
    return seeds.empty() ? nullptr : &seeds.front();
}

const Seed* LevelInfo::GetDailyChallengeSeed() const { return FindSeed(seeds, seedIdDaily); }
const Seed* LevelInfo::GetBonusLevelSeed() const { return FindSeed(seeds, seedIdBonusLevel); }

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

static void MoveSeed(const std::vector<Seed>& seeds, int& slot) {
    if (seeds.empty()) return;
    if (slot == 0) slot = seeds.front().seedId;
    std::ptrdiff_t i = -1;
    for (std::size_t k = 0; k < seeds.size(); ++k)
        if (seeds[k].seedId == slot) {
            i = static_cast<std::ptrdiff_t>(k);
            break;
        }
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

namespace {

void ReadText(const ojson& j, const char* key, std::string& out) {
    auto it = j.find(key);
    if (it != j.end() && it->is_string()) out = it->get<std::string>();
}

void ReadInt(const ojson& j, const char* key, int& out) {
    auto it = j.find(key);
    if (it != j.end() && it->is_number_integer()) {
        auto v = it->get<long long>();
        if (v >= INT32_MIN && v <= INT32_MAX) out = static_cast<int>(v);
    }
}

void ReadTexts(const ojson& j, const char* key, std::vector<std::string>& out) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_array()) return;
    for (const auto& e : *it)
        if (e.is_string()) out.push_back(e.get<std::string>());
}

}  // namespace

std::optional<Category> CategoryFromJson(const ojson& j, std::string* error) {
    if (!j.is_object()) {
        if (error) *error = "category is not an object";
        return std::nullopt;
    }
    Category c;
    ReadText(j, "category", c.name);
    auto d = j.find("difficulty");
    if (d != j.end() && d->is_number_integer()) c.difficulty = std::to_string(d->get<long long>());
    else ReadText(j, "difficulty", c.difficulty);
    ReadText(j, "group", c.group);
    ReadTexts(j, "words", c.words);
    return c;
}

std::optional<LevelInfo> LevelInfoFromJson(const ojson& j, std::string* error) {
    if (!j.is_object()) {
        if (error) *error = "level record is not an object";
        return std::nullopt;
    }
    std::string id;
    ReadText(j, "id", id);
    LevelInfo l(id);
    if (auto it = j.find("generated"); it != j.end() && it->is_boolean()) l.isGenerated = it->get<bool>();
    ReadInt(j, "columnGrid", l.columnGrid);
    if (auto it = j.find("wordsGroup"); it != j.end() && it->is_array()) {
        for (const auto& g : *it) {
            if (!g.is_object()) continue;
            WordGroup wg;
            ReadText(g, "wordGroupName", wg.wordGroupName);
            if (auto cs = g.find("categories"); cs != g.end() && cs->is_array())
                for (const auto& c : *cs)
                    if (auto cat = CategoryFromJson(c)) wg.categories.push_back(std::move(*cat));
            l.wordGroups.push_back(std::move(wg));
        }
    }
    ReadInt(j, "wordsPerPlus", l.wordsPerPlus);
    ReadInt(j, "wordsPlus", l.wordsPlus);
    ReadInt(j, "wordsOnStart", l.wordsOnStart);
    ReadInt(j, "maxSelectedElementsInChair", l.maxSelectedElementsInChair);
    if (auto it = j.find("seeds"); it != j.end() && it->is_array()) {
        for (const auto& s : *it) {
            if (!s.is_object()) continue;
            Seed seed;
            ReadInt(s, "seed_id", seed.seedId);
            ReadTexts(s, "words", seed.words);
            l.seeds.push_back(std::move(seed));
        }
    }
    ReadInt(j, "seedId", l.seedId);
    ReadInt(j, "seedIdDaily", l.seedIdDaily);
    ReadInt(j, "seedIdBonusLevel", l.seedIdBonusLevel);
    int type = 0;
    ReadInt(j, "levelType", type);
    l.levelType = static_cast<levels::LevelType>(type);
    return l;
}

std::optional<std::string> CheckLevelPlayable(const LevelInfo& l) {
    if (l.levelType != LevelType::Default && l.levelType != LevelType::DailyChallenge &&
        l.levelType != LevelType::BonusLevel)
        return fmt::format("unknown level type {}", static_cast<int>(l.levelType));
    if (l.columnGrid < 1) return fmt::format("columnGrid {} is below 1", l.columnGrid);
    if (l.wordsOnStart < 1 || l.wordsPerPlus < 0 || l.wordsPlus < 0)
        return fmt::format("bad counts: wordsOnStart {}, wordsPerPlus {}, wordsPlus {}", l.wordsOnStart,
                           l.wordsPerPlus, l.wordsPlus);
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
            if (c.name == "trashCategory") trash.insert(c.words.begin(), c.words.end());
            else all.insert(c.words.begin(), c.words.end());
        }
    }
    if (l.seeds.empty()) return "no seeds";
    std::set<int> ids;
    for (const auto& s : l.seeds) {
        if (s.seedId == 0) return "a seed has id 0";
        if (!ids.insert(s.seedId).second) return fmt::format("seed id {} repeats", s.seedId);
        if (s.words.size() % static_cast<std::size_t>(l.columnGrid) != 0)
            return fmt::format("seed {} holds {} words, not a multiple of columnGrid {}", s.seedId, s.words.size(),
                               l.columnGrid);
        std::multiset<std::string> placed;
        std::set<std::string> placedTrash;
        for (const auto& w : s.words) {
            auto word = w.size() > 8 && w.ends_with("TrashCan") ? w.substr(0, w.size() - 8) : w;
            if (trash.count(word) && !all.count(word)) {
                if (!placedTrash.insert(word).second)
                    return fmt::format("seed {} places the trash word '{}' twice", s.seedId, word);
            } else {
                placed.insert(std::move(word));
            }
        }
        if (placed != all) return fmt::format("seed {} does not hold every word of the level exactly once", s.seedId);
    }
    if (!l.GetSeed()) return fmt::format("seedId {} names no seed", l.seedId);
    return std::nullopt;
}

}  // namespace tessaline::levels
