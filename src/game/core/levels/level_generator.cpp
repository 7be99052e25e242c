/*
 * Builds a level record by choosing categories or quotes, drawing their words and laying them out
 * on the configured patterns. A generation clears the last level's picks, fills the database
 * caches, seeds the draws from the level id, collects rows in _categoryGroup, turns these into
 * word groups and seeds, checks the record and hands it to the store. The steps pass their results
 * through members, so one generator makes one level at a time and the order matters. A step that
 * fails returns before the store is touched.
 */
#include "game/core/levels/level_generator.hpp"

#include <algorithm>
#include <charconv>
#include <unordered_set>

#include "app/content/level_log.hpp"
#include "game/core/levels/seed_generator.hpp"

namespace tessaline::levels {

using ojson = nlohmann::ordered_json;

namespace {

const LevelLog& Log() {
    static const LevelLog log("LevelGenerator");
    return log;
}

// A position in [0, size), the same for one engine state with every standard library.
std::size_t UniformIndex(std::mt19937& rng, std::size_t size) {
    // Scales a 32-bit draw to the range: a draw of 3221225472 with size 8 gives 6. The product
    // needs 64 bits, as it would wrap in 32. std::uniform_int_distribution would not do here,
    // since the standard leaves its algorithm to each library. The list must not be empty, because
    // size 0 also gives position 0.
    return static_cast<std::size_t>((static_cast<std::uint64_t>(rng()) * size) >> 32);
}

// FNV-1a of the text, then mixed with the numbers: a stable seed on every device.
std::uint32_t Hash(const std::string& text, std::initializer_list<std::uint32_t> numbers) {
    std::uint32_t h = 2166136261u;
    auto add = [&](unsigned char byte) {
        h ^= byte;
        h *= 16777619u;
    };
    for (unsigned char c : text) add(c);
    // Each number goes in as four bytes, low byte first. Shifting makes this independent of the
    // machine's byte order: 258 adds the bytes 2, 1, 0, 0.
    for (auto n : numbers)
        for (int i = 0; i < 4; ++i) add(static_cast<unsigned char>(n >> (8 * i)));
    return h;
}

// A missing key or a value of another type leaves out unchanged, so the defaults of the struct
// stand. A value such as 4.0 is not a JSON integer and is ignored too.
void ReadInt(const ojson& j, const char* key, int& out) {
    if (auto it = j.find(key); it != j.end() && it->is_number_integer()) out = it->get<int>();
}
// An integer is taken as its decimal text, so a quote id given as the number 12 or as text becomes
// the same key, in the form PopulateWordSetByQuotes uses.
void ReadText(const ojson& j, const char* key, std::string& out) {
    if (auto it = j.find(key); it != j.end()) {
        if (it->is_string())
            out = it->get<std::string>();
        else if (it->is_number_integer())
            out = std::to_string(it->get<long long>());
    }
}

}  // namespace

std::optional<LevelGeneratorSettings> LevelGeneratorSettings::FromJson(const ojson& j, std::string* error) {
    if (!j.is_object()) {
        if (error) *error = "generator settings are not a JSON object";
        return std::nullopt;
    }
    LevelGeneratorSettings s;
    ReadInt(j, "maxSelectedElementsInChair", s.maxSelectedElementsInChair);
    ReadInt(j, "wordsPerPlus", s.wordsPerPlus);
    ReadInt(j, "wordsPlus", s.wordsPlus);
    ReadInt(j, "wordsOnStart", s.wordsOnStart);
    ReadInt(j, "columnsGrid", s.columnsGrid);
    if (auto it = j.find("randomSeedUsed"); it != j.end() && it->is_boolean()) s.randomSeedUsed = it->get<bool>();
    int type = 0;
    ReadInt(j, "levelType", type);
    s.levelType = static_cast<LevelType>(type);
    ReadInt(j, "maxDifficulty", s.maxDifficulty);
    if (auto it = j.find("patterns"); it != j.end() && it->is_array())
        for (const auto& p : *it)
            if (p.is_number_integer()) s.patterns.push_back(p.get<int>());
    if (auto it = j.find("categoryGroupSettings"); it != j.end() && it->is_array())
        for (const auto& r : *it) {
            // Rows that are no objects are skipped, but an object with missing members is kept:
            // its empty category means a random pick and its zero bounds mean no difficulty band
            // of its own.
            if (!r.is_object()) continue;
            GroupCategorySettings row;
            ReadText(r, "group", row.group);
            ReadText(r, "category", row.category);
            ReadText(r, "QuoteId", row.QuoteId);
            ReadInt(r, "minDifficulty", row.minDifficulty);
            ReadInt(r, "maxDifficulty", row.maxDifficulty);
            s.categoryGroupSettings.push_back(std::move(row));
        }
    if (auto it = j.find("categoryGroupBonusSettings"); it != j.end() && it->is_array())
        for (const auto& r : *it) {
            if (!r.is_object()) continue;
            GroupCategoryBonusSettings row;
            ReadText(r, "group", row.group);
            ReadText(r, "quoteId", row.quoteId);
            ReadText(r, "category", row.category);
            s.categoryGroupBonusSettings.push_back(std::move(row));
        }
    // Tested on the parsed list, so an array holding only texts counts as empty too. Generation
    // relies on a first pattern, which sets the word count of each group.
    if (s.patterns.empty()) {
        if (error) *error = "generator settings list no patterns";
        return std::nullopt;
    }
    if (s.maxDifficulty < 1 || s.maxDifficulty > 8) {
        if (error) *error = "maxDifficulty must be 1 to 8";
        return std::nullopt;
    }
    return s;
}

std::optional<LevelGeneratorSettings> LevelGeneratorSettings::LoadFile(const std::filesystem::path& path,
                                                                       std::string* error) {
    auto j = configs::ReadLevelContentJson(path, error);
    if (!j) return std::nullopt;
    return FromJson(*j, error);
}

// The pattern generator must not be null, as it is used without a check. A null word or quotes
// database acts as an empty one, and without a level store the records go to one in memory.
LevelGenerator::LevelGenerator(LevelGeneratorSettings settings, std::shared_ptr<PatternGenerator> patternGenerator,
                               std::shared_ptr<configs::SOLevels> soLevels,
                               std::shared_ptr<configs::SOWordDatabase> words,
                               std::shared_ptr<configs::SOQuotesDatabase> quotes,
                               std::shared_ptr<ILevelStore> levelStore)
    : _settings(std::move(settings)),
      _patternGenerator(std::move(patternGenerator)),
      _soLevels(std::move(soLevels)),
      _soWordDatabase(std::move(words)),
      _soQuotesDatabase(std::move(quotes)),
      _levelStore(levelStore ? std::move(levelStore) : LevelStore::InMemory()) {}

// Types other than BonusLevel take the ordinary path.
LevelInfoPtr LevelGenerator::GenerateRandomLevel(const std::string& levelId, bool editor) {
    return _settings.levelType == LevelType::BonusLevel ? GenerateBonusLevel(levelId, editor)
                                                        : GenerateLevel(levelId, editor);
}

void LevelGenerator::PopulateWordSetByCategory() {
    // Cleared before the early return, because this must happen for each level: words drawn for
    // the last level become available again, while the sets below are kept.
    _wordsLeftToDraw.clear();
    if (_wordSetsBuilt) return;
    _wordSetsBuilt = true;
    _wordSetByCategory.Clear();
    _categoriesByGroup.Clear();
    if (!_soWordDatabase) return;
    for (const auto& c : _soWordDatabase->wordDatabaseFromJson) {
        // A category name that occurs again adds its words to the first list, but its difficulty
        // and group replace the earlier ones.
        if (auto* list = _wordSetByCategory.Find(c.name))
            list->insert(list->end(), c.words.begin(), c.words.end());
        else
            _wordSetByCategory.Set(c.name, c.words);
        std::int16_t d = 0;
        const auto* b = c.difficulty.data();
        const auto* e = b + c.difficulty.size();
        auto [ptr, ec] = std::from_chars(b, e, d);
        // Testing ptr against the end rejects text with a numeric start, such as 5a, which
        // from_chars alone would accept as 5. Empty text and values beyond 16 bits, such as 40000,
        // fail through ec.
        if (ec != std::errc() || ptr != e) {
            Log().Error("Category {} has difficulty '{}', which is not a number; it is left out of random picks",
                        c.name, c.difficulty);
            _categoryWithDifficulty.Set(c.name, std::nullopt);
        } else {
            _categoryWithDifficulty.Set(c.name, static_cast<int>(d));
        }
        _rawDifficulty[c.name] = c.difficulty;
        _categoryWithGroup.Set(c.name, c.group);
    }
    // Runs after the whole database is read, when the group of a repeated category is final, so
    // each category is listed once and under one group. No list is ever empty, which
    // PickRepresentatives depends on.
    for (const auto& [category, group] : _categoryWithGroup) {
        if (auto* list = _categoriesByGroup.Find(group))
            list->push_back(category);
        else
            _categoriesByGroup.Set(group, {category});
    }
}

void LevelGenerator::PreparePatterns() {
    if (_patternsBuilt) return;
    _patternsBuilt = true;
    _patternGenerator->SetPatternsByJson();
}

void LevelGenerator::PopulateWordSetByQuotes() {
    if (_quotesBuilt) return;
    _quotesBuilt = true;
    _wordSetByQuotes.clear();
    if (!_soQuotesDatabase) return;
    for (const auto& q : _soQuotesDatabase->quoteDatabaseFromXML) {
        std::vector<std::string> words;
        // Words containing an opening brace are left out and do not count towards the group size
        // the quote needs.
        for (const auto& w : q.words)
            if (w.find('{') == std::string::npos) words.push_back(w);
        auto key = std::to_string(q.id);
        // The first quote with an id wins; later ones are ignored.
        if (_wordSetByQuotes.count(key)) continue;
        // Taken before the call, since the words are moved in the same argument list and might be
        // empty by the time their size is read.
        int count = static_cast<int>(words.size());
        _wordSetByQuotes.emplace(key, QuoteData(q.id, q.quote, count, std::move(words)));
    }
}

// Draws without putting back: a word taken leaves the level's copy in _wordsLeftToDraw, so a
// second request for the category on the same level continues with the rest. The result is shorter
// than wordsCount when the words run out, and empty for an unknown category.
std::vector<std::string> LevelGenerator::GetWordsByCategory(const std::string& category, int seed, int wordsCount) {
    std::vector<std::string> result;
    const auto* words = _wordSetByCategory.Find(category);
    if (!words) return result;
    auto [left, first] = _wordsLeftToDraw.try_emplace(category);
    // Only the first request copies the full list; copying again would allow words already drawn.
    if (first) left->second = *words;
    auto* source = &left->second;
    std::mt19937 rng(static_cast<std::uint32_t>(seed));
    while (static_cast<int>(result.size()) < wordsCount && !source->empty()) {
        auto i = UniformIndex(rng, source->size());
        result.push_back((*source)[i]);
        source->erase(source->begin() + static_cast<std::ptrdiff_t>(i));
    }
    return result;
}

std::unordered_map<std::string, std::string> LevelGenerator::PickRepresentatives() {
    std::unordered_map<std::string, std::string> representative;  // group -> category
    // Takes one draw per group, even for a group with one category. The map is walked in insertion
    // order, which keeps the link between draws and groups the same on each run.
    for (const auto& [group, list] : _categoriesByGroup) representative[group] = list[UniformIndex(_rng, list.size())];
    return representative;
}

// An unknown category or one whose difficulty is not a number is refused, so neither can be a
// random pick.
bool LevelGenerator::DifficultyAllowed(const std::string& category) const {
    const auto* d = _categoryWithDifficulty.Find(category);
    return d && d->has_value() && **d <= _settings.maxDifficulty;
}

// Gives the parsed number where there is one, so 07 becomes 7, then the raw text, and 0 for a
// category the database lacks.
std::string LevelGenerator::DifficultyText(const std::string& category) const {
    const auto* d = _categoryWithDifficulty.Find(category);
    if (d && d->has_value()) return std::to_string(**d);
    auto it = _rawDifficulty.find(category);
    return it == _rawDifficulty.end() ? std::string("0") : it->second;
}

std::vector<std::pair<std::string, std::string>> LevelGenerator::GetRandomUniqueCategoryWithRightWordsCount(
    int wordsInCategory) {
    return GetRandomUniqueCategoryWithRightWordsCount(wordsInCategory, 0, 0);
}

std::vector<std::string> LevelGenerator::UsedCategories() const {
    std::vector<std::string> used;
    for (const auto& [key, category] : _usedCategoriesWithGroup) used.push_back(category);
    return used;
}

std::vector<std::pair<std::string, std::string>> LevelGenerator::GetRandomUniqueCategoryWithRightWordsCount(
    int wordsInCategory, int minDifficulty, int maxDifficulty) {
    // Drawn anew for each pick, so a group can offer another category for the next row.
    auto representative = PickRepresentatives();
    const auto used = UsedCategories();
    const auto inBand = [&](const std::string& category) {
        const auto* d = _categoryWithDifficulty.Find(category);
        const int v = d && d->has_value() ? **d : 0;
        return (minDifficulty <= 0 || v >= minDifficulty) && (maxDifficulty <= 0 || v <= maxDifficulty);
    };
    std::unordered_set<std::string> usedCategories, usedGroups, usedWords;
    for (const auto& [group, category] : _usedCategoriesWithGroup) {
        usedGroups.insert(group);
        usedCategories.insert(category);
        // Collects the full word lists of the placed categories, not just the words drawn, because
        // the drawing happens later in FinishRecord.
        if (const auto* words = _wordSetByCategory.Find(category)) usedWords.insert(words->begin(), words->end());
    }
    std::vector<std::string> candidates;
    for (const auto& [category, words] : _wordSetByCategory) {
        if (static_cast<int>(words.size()) < wordsInCategory) continue;
        if (!DifficultyAllowed(category) || !inBand(category)) continue;
        const auto* group = _categoryWithGroup.Find(category);
        // Only the representative of a group can be a candidate, so a group of ten categories has
        // no better odds than a group of one. If the representative fails another test, its group
        // offers nothing for this pick.
        if (!group || representative[*group] != category) continue;
        if (usedCategories.count(category) || usedGroups.count(*group)) continue;
        // One shared word, compared exactly, rules a category out; otherwise the same word could
        // fit two groups of the level.
        if (std::any_of(words.begin(), words.end(), [&](const std::string& w) { return usedWords.count(w) != 0; }))
            continue;
        if (_exclusions.ExcludedWithAny(category, used)) continue;
        candidates.push_back(category);
    }
    if (candidates.empty()) {
        Log().Error("Not found needs category");
        return {};
    }
    const auto& chosen = candidates[UniformIndex(_rng, candidates.size())];
    return {{*_categoryWithGroup.Find(chosen), chosen}};
}

Seed LevelGenerator::GenerateSeedById(int seedId, const std::vector<WordGroup>& groups) {
    return Seed(seedId, SeedGenerator::Generate(groups, _patternGenerator->GeneratePatternInList(seedId)));
}

int LevelGenerator::GetWordCountInGroup(int seedId, const std::string& groupName) {
    return _patternGenerator->GetGroupCount(seedId, groupName);
}

int LevelGenerator::GetRandomPattern() {
    // Zero stands for no pattern. A pattern listed twice is twice as likely to be drawn.
    if (_settings.patterns.empty()) return 0;
    return _settings.patterns[UniformIndex(_rng, _settings.patterns.size())];
}

void LevelGenerator::NoteUsed(const std::string& key, const std::string& category) {
    // The first entry for a key stays, so a second category under the same key is missing from
    // UsedCategories.
    if (!_usedCategoriesWithGroup.TryAdd(key, category))
        Log().Warning("Used categories already hold the key {}; kept {} and ignored {}", key,
                      *_usedCategoriesWithGroup.Find(key), category);
}

std::uint32_t LevelGenerator::WordSeed(const std::string& levelId, int firstPattern) {
    return Hash(levelId, {static_cast<std::uint32_t>(firstPattern)});
}

void LevelGenerator::StartLevelDraws(const std::string& levelId) {
    // The first generation of an id gets 0 and the next gets 1. The count rises even if a later
    // step fails, so a retry does not repeat the draws that failed.
    const auto generation = _generations[levelId]++;
    // Category and pattern picks use _rng, while words use _wordSeed. Only the first includes
    // _seed, so SetRandomSeed can change which categories appear but not the words that a given
    // category and count yield.
    _rng.seed(Hash(levelId, {_seed, generation}));
    _wordSeed = WordSeed(levelId, _settings.patterns.empty() ? 0 : _settings.patterns.front()) + generation;
}

bool LevelGenerator::PickRow(const std::string& group, const std::string& fixedCategory, int firstPattern,
                             int minDifficulty, int maxDifficulty) {
    int n = _patternGenerator->GetGroupCount(firstPattern, group);
    // Runs for a row with a fixed category as well, so such a row also advances _rng and affects
    // the picks after it.
    auto pick = GetRandomUniqueCategoryWithRightWordsCount(n, minDifficulty, maxDifficulty);
    if (fixedCategory.empty()) {
        if (pick.empty() || pick.front().second.empty()) {
            Log().Error(
                "Previous pattern group settings used all categories with words {}. Add more categories "
                "with words count => {}",
                n, n);
            return false;
        }
        // Two kinds of group meet here: the row keeps the pattern's group name, which later gives
        // the word count, while the pick's first member is the database group that gets marked as
        // used.
        _categoryGroup.emplace_back(group, pick.front().second);
    } else {
        _categoryGroup.emplace_back(group, fixedCategory);
        pick.emplace_back(group, fixedCategory);
    }
    NoteUsed(pick.front().first, _categoryGroup.back().category);
    return true;
}

bool LevelGenerator::FinishRecord(LevelInfo& record, int first, bool editor, LevelType type) {
    for (const auto& c : _categoryGroup) {
        // A row with a quote id takes all words of the quote instead of drawing some.
        if (!c.QuoteId.empty()) {
            const auto& q = _wordSetByQuotes[c.QuoteId];
            std::vector<std::string> words;
            // The suffix ties a word to its quote: hope of quote 12 becomes hopeQuoteWord12. The
            // quote's own text follows as one more entry, which is why GenerateBonusLevel asks for
            // a group one larger than the word count.
            for (const auto& w : q.words) words.push_back(w + "QuoteWord" + c.QuoteId);
            words.push_back(q.quote + "QuoteBubble" + c.QuoteId);
            _wordGroups.emplace_back(c.group,
                                     std::vector<Category>{Category("quote", "0", c.category, std::move(words))});
            continue;
        }
        // Each category of the level draws its own positions.
        const auto seed = static_cast<int>(Hash(c.category, {_wordSeed}));
        // The count comes from the first pattern alone. The list can be shorter when the category
        // has too few words, as may happen with a fixed category, whose size PickRow does not
        // test.
        auto words = GetWordsByCategory(c.category, seed, GetWordCountInGroup(first, c.group));
        const auto* group = _categoryWithGroup.Find(c.category);
        _wordGroups.emplace_back(
            c.group, std::vector<Category>{Category(group ? *group : std::string(), DifficultyText(c.category),
                                                    c.category, std::move(words))});
    }
    // Every pattern gets the same word groups, although their sizes were taken from the first.
    // Each seed is therefore compared with the cell count of its own pattern, and one mismatch
    // rejects the whole level.
    for (int p : _settings.patterns) {
        auto seed = GenerateSeedById(p, _wordGroups);
        auto cells = _patternGenerator->GeneratePatternInList(p).size();
        if (seed.words.empty() || seed.words.size() != cells) {
            Log().Error("Seed of pattern {} holds {} words for {} cells; level {} not generated", p, seed.words.size(),
                        cells, record.id);
            return false;
        }
        record.AddSeed(std::move(seed));
    }
    record.wordGroups = _wordGroups;
    record.wordsPerPlus = _settings.wordsPerPlus;
    record.wordsPlus = _settings.wordsPlus;
    record.wordsOnStart = _settings.wordsOnStart;
    record.columnGrid = _settings.columnsGrid;
    // A random choice comes from the _rng that picked the categories, so it is repeatable for the
    // same id and generation.
    record.seedId = _settings.randomSeedUsed ? GetRandomPattern() : first;
    record.maxSelectedElementsInChair = _settings.maxSelectedElementsInChair;
    record.levelType = type;
    record.isGenerated = !editor;
    // Comes last because it judges the filled record, with its seeds, groups and numbers in place.
    if (auto problem = CheckLevelPlayable(record)) {
        Log().Error("Generated level {} is not playable ({}); not generated", record.id, *problem);
        return false;
    }
    return true;
}

void LevelGenerator::StoreRecord(const LevelInfoPtr& record) { _levelStore->Put(record); }

std::optional<int> LevelGenerator::BeginLevel(std::string_view generator) {
    // Cleared before anything can fail, so rows of an earlier or abandoned level cannot leak into
    // this one.
    _categoryGroup.clear();
    _usedCategoriesWithGroup.Clear();
    _wordGroups.clear();
    if (_settings.patterns.empty()) {
        Log().Error("{} has no patterns", generator);
        return std::nullopt;
    }
    // Has to precede the group counts and seeds, which query the pattern generator.
    PreparePatterns();
    return _settings.patterns.front();
}

bool LevelGenerator::HasCategoriesFor(std::size_t needed) const {
    if (_wordSetByCategory.Size() >= needed) return true;
    Log().Error(
        "Word Database contains fewer categories than required. Add categories more categories to Word "
        "Database.");
    return false;
}

LevelInfoPtr LevelGenerator::GenerateLevel(const std::string& levelId, bool editor) {
    const auto begun = BeginLevel("Level generator");
    if (!begun) return nullptr;
    const int first = *begun;
    auto record = std::make_shared<LevelInfo>(levelId);
    PopulateWordSetByCategory();
    // Fixed rows count towards the needed number too. A failure here comes before StartLevelDraws
    // and so does not use up a generation of the id.
    if (!HasCategoriesFor(_settings.categoryGroupSettings.size())) return nullptr;
    StartLevelDraws(levelId);
    // Order matters: each pick avoids what earlier rows marked as used, so moving a row can change
    // the level.
    for (const auto& s : _settings.categoryGroupSettings)
        if (!PickRow(s.group, s.category, first, s.minDifficulty, s.maxDifficulty)) return nullptr;
    if (!FinishRecord(*record, first, editor, _settings.levelType)) return nullptr;
    StoreRecord(record);
    return record;
}

LevelInfoPtr LevelGenerator::GenerateBonusLevel(const std::string& levelId, bool editor) {
    const auto begun = BeginLevel("Level generator");
    if (!begun) return nullptr;
    const int first = *begun;
    auto record = std::make_shared<LevelInfo>(levelId);
    PopulateWordSetByQuotes();
    // Needed beside the quotes, since a row without a quote id picks a category through PickRow.
    PopulateWordSetByCategory();
    StartLevelDraws(levelId);
    for (const auto& b : _settings.categoryGroupBonusSettings) {
        if (b.quoteId.empty()) {
            if (!PickRow(b.group, b.category, first)) return nullptr;
            continue;
        }
        int n = GetWordCountInGroup(first, b.group);
        auto it = _wordSetByQuotes.find(b.quoteId);
        if (it == _wordSetByQuotes.end() || it->second.words.empty()) {
            Log().Error("Quotes database no contains or has error in quotes id - {}", b.quoteId);
            return nullptr;
        }
        const auto& q = it->second;
        // A quote of four words needs a group count of five, the fifth being the quote's text.
        // With another count the row adds nothing to _categoryGroup.
        if (n == static_cast<int>(q.words.size()) + 1)
            _categoryGroup.emplace_back(b.group, q.quote, std::to_string(q.id));
    }
    if (!FinishRecord(*record, first, editor, _settings.levelType)) return nullptr;
    StoreRecord(record);
    return record;
}

}  // namespace tessaline::levels
