/*
 * Checks a whole content folder and gathers its findings as errors and warnings instead of
 * stopping at the first. The words, patterns and quotes are checked first and fill lookup maps
 * that point into the loaded databases; the passes over exclusions, levels and generator settings
 * then resolve names and ids through those maps. The level pass also collects the ids of trash
 * levels, which a later check of the default sequence needs. When one of the four databases cannot
 * be read, the run ends early with what it has so far.
 */
#include "game/core/levels/level_content_validator.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>
#include <sstream>
#include <set>
#include <unordered_map>

#include <fmt/format.h>

#include "app/content/level_database.hpp"
#include "app/content/pattern_database.hpp"
#include "app/content/quote_database.hpp"
#include "app/content/word_database.hpp"
#include "app/utils/string_extensions.hpp"
#include "engine/core/bounded_json.hpp"
#include "game/core/levels/category_exclusions.hpp"
#include "game/core/levels/level_generator.hpp"
#include "game/core/levels/level_ids.hpp"
#include "game/core/levels/pattern_generator.hpp"

namespace tessaline::levels {

using ojson = nlohmann::ordered_json;

namespace {

// The largest number a generator setting may hold (counts of words and cells, a type, a difficulty).
constexpr long long kMaxGeneratorNumber = 1000;

// Words and localisation keys are compared in this form, so "Apple" and "apple" collide and look
// up the same text. The cast keeps tolower defined for bytes above 127.
std::string Lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Accepts the text only when it is a number from end to end: "12" gives 12, while an empty text,
// "12a", " 12", "+12" and a value too large for int give nothing.
std::optional<int> ParseInt(const std::string& s) {
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

// Words a level shows in all: those on the start plus every plus press; 64-bit, so no count can overflow it.
long long RevealedWords(int onStart, int plus, int perPlus) {
    // For 16 words on the start and 3 presses of 8 words each this gives 16 + 24 = 40.
    return static_cast<long long>(onStart) + static_cast<long long>(plus) * static_cast<long long>(perPlus);
}

bool EndsWithId(const std::string& word, const std::string& marker, int id, std::string* base) {
    auto suffix = marker + std::to_string(id);
    if (word.size() <= suffix.size() || !word.ends_with(suffix)) return false;
    if (base) *base = word.substr(0, word.size() - suffix.size());
    return true;
}

// These two texts have to match what GarbageLevelGenerator writes; otherwise a trash group would
// be taken for an unknown database category and its trash can for an ordinary word.
constexpr const char* kTrashCategory = "trashCategory";
constexpr const char* kTrashCanMarker = "TrashCan";

// The pointers in the maps refer to databases owned by the caller, so those must outlive the
// checker and stay unchanged after their pass. The order of the members matters too, because the
// checker is created by listing their initial values.
struct Checker {
    LevelContentReport& report;
    std::unordered_map<std::string, const Category*> categories;
    std::map<int, const PatternInfoJson*> patterns;
    std::map<int, const QuoteData*> quotes;
    std::unordered_map<std::string, std::string> wordOwner;  // lower-case word -> its database category
    CategoryExclusions exclusions;
    std::set<std::string> trashLevels;  // ids of default levels with a trash category

    // Records an error and lets the check go on. As it returns void, other void methods can write
    // "return Fail(...)" to report and leave in one step.
    template <class... A>
    void Fail(fmt::format_string<A...> f, A&&... a) {
        report.errors.push_back(fmt::format(f, std::forward<A>(a)...));
    }

    // Besides checking, fills categories and wordOwner for the later passes. On a duplicate the
    // first entry keeps its place in either map, so later passes compare with that one.
    void Words(const configs::SOWordDatabase& db, const ojson& texts, const ojson& chipTexts) {
        auto& owner = wordOwner;
        for (const auto& c : db.wordDatabaseFromJson) {
            ++report.categories;
            // A category without a name is passed over whole: its words are neither counted nor
            // given an owner.
            if (c.name.empty()) {
                Fail("word database: a category has no name");
                continue;
            }
            if (!categories.emplace(c.name, &c).second) Fail("word database: category '{}' appears twice", c.name);
            // A difficulty that is no number is reported just like one out of range, and the empty
            // result is tested before it is read.
            auto d = ParseInt(c.difficulty);
            if (!d || *d < 1 || *d > 8)
                Fail("word database: category '{}' has difficulty '{}', not 1 to 8", c.name, c.difficulty);
            if (c.group.empty()) Fail("word database: category '{}' has no group", c.name);
            if (c.words.size() < 8 || c.words.size() > 16)
                Fail("word database: category '{}' has {} words, not 8 to 16", c.name, c.words.size());
            if (!texts.contains(Lower(c.name)))
                Fail("localisation: no English text for the category '{}' (key '{}')", c.name, Lower(c.name));
            // Category chips look the name up in the default table, without a trailing number.
            const auto chipKey = Lower(app::utils::StringExtensions::WithoutNumbersAtTheEnd(c.name));
            auto chip = chipTexts.find(chipKey);
            if (chip == chipTexts.end() || !chip->is_string() || chip->get<std::string>().empty())
                Fail("localisation: no chip text for the category '{}' (key '{}' of the default table)", c.name,
                     chipKey);
            for (const auto& w : c.words) {
                ++report.words;
                // The marker texts are reserved because level words get them appended: a database
                // word containing one could be mistaken for a trash can or a quote tile. Such a
                // word gets no owner either.
                if (w.empty() || w.find("TrashCan") != std::string::npos || w.find("Quote") != std::string::npos) {
                    Fail("word database: category '{}' has the unusable word '{}'", c.name, w);
                    continue;
                }
                // The owner map spans the whole database, so a word may occur once in all. A
                // repeat inside one category is caught as well; the message then names that
                // category twice.
                auto [it, fresh] = owner.emplace(Lower(w), c.name);
                if (!fresh) Fail("word database: the word '{}' is in both '{}' and '{}'", w, it->second, c.name);
                auto t = texts.find(Lower(w));
                if (t == texts.end() || !t->is_string() || t->get<std::string>().empty())
                    Fail("localisation: no English text for the word '{}' (key '{}') of '{}'", w, Lower(w), c.name);
            }
        }
        if (report.categories < 150) Fail("word database: {} categories, at least 150 are needed", report.categories);
    }

    // The id is entered in the map before the row is judged usable, so a generator that names a
    // broken pattern is not told in addition that the pattern is absent.
    void Patterns(const configs::SOPatternDatabase& db) {
        for (const auto& p : db.patternDatabaseFromJson) {
            ++report.patterns;
            if (p._id <= 0) Fail("pattern database: id {} is not positive", p._id);
            if (!patterns.emplace(p._id, &p).second) Fail("pattern database: id {} appears twice", p._id);
            if (!PatternGenerator::IsUsableRow(p)) {
                Fail("pattern {}: {} cell names for a {} x {} grid", p._id, p._wordsList.size(), p._x, p._y);
                continue;
            }
            std::map<std::string, int> counts;
            for (const auto& c : p._wordsList) ++counts[c];
            // The declared number, the groups list and the distinct cell names have to agree:
            // cells a, a, b need a group_count of 2 and two groups, a with 2 cells and b with 1.
            if (static_cast<int>(p._groups.size()) != p._groupCount || counts.size() != p._groups.size())
                Fail("pattern {}: group_count {} and groups do not match the {} groups of words_list", p._id,
                     p._groupCount, counts.size());
            // Looking up an unknown group adds it to counts with 0. That does no harm here,
            // because the size of counts was compared before this loop.
            for (const auto& g : p._groups)
                if (counts[g.name] != g.count)
                    Fail("pattern {}: group '{}' says {} cells, words_list has {}", p._id, g.name, g.count,
                         counts[g.name]);
        }
    }

    void Quotes(const configs::SOQuotesDatabase& db) {
        for (const auto& q : db.quoteDatabaseFromXML) {
            if (q.id <= 0) Fail("quotes database: id {} is not positive", q.id);
            if (!quotes.emplace(q.id, &q).second) Fail("quotes database: id {} appears twice", q.id);
            if (q.quote.empty() || q.words.empty()) Fail("quote {}: empty text or words", q.id);
            // A wordsCount that is no number gives an empty optional, which equals no number and
            // so fails the comparison too.
            if (ParseInt(q.wordsCount) != static_cast<int>(q.words.size()))
                Fail("quote {}: wordsCount '{}' but {} words", q.id, q.wordsCount, q.words.size());
        }
    }

    // Rebuilds the word list the category must hold and compares it whole, so the order counts as
    // well. For quote 7 with the words "be", "{x}" and "kind" it expects "beQuoteWord7",
    // "kindQuoteWord7" and last the quote text followed by "QuoteBubble7"; a word with a brace is
    // left out.
    void QuoteCategory(const std::string& where, const Category& c) {
        const QuoteData* quote = nullptr;
        for (const auto& [id, q] : quotes)
            if (q->quote == c.name) quote = q;
        if (!quote) return Fail("{}: quote category '{}' is not a quote of the database", where, c.name);
        std::vector<std::string> expected;
        for (const auto& w : quote->words)
            if (w.find('{') == std::string::npos) expected.push_back(w + "QuoteWord" + std::to_string(quote->id));
        expected.push_back(quote->quote + "QuoteBubble" + std::to_string(quote->id));
        if (c.words != expected)
            Fail("{}: quote category '{}' does not hold the quote's words and bubble", where, c.name);
    }

    // The trash category of a level: words of the database that belong to no category of the level (nor to one
    // a player could take for one of them), each placed once in every seed, one of them the trash can.
    void TrashCategory(const std::string& where, const LevelInfo& l, const Category& trash, LevelType type,
                       const std::vector<std::string>& levelCategories) {
        // Needs the complete list of the level's categories, since each trash word is judged
        // against all of them, and the owners and categories that Words filled.
        if (type == LevelType::BonusLevel) Fail("{}: a trash category in a bonus level", where);
        if (trash.group != kTrashCategory || trash.difficulty != "0")
            Fail("{}: the trash category has group/difficulty '{}'/'{}', not 'trashCategory'/'0'", where, trash.group,
                 trash.difficulty);
        if (trash.words.size() < 2)
            Fail("{}: the trash category holds {} word(s); a trash can and a word to sweep are needed", where,
                 trash.words.size());
        // Traces the word back to its database category and judges that source: it may not be on
        // the level, share a database group with a category there, or be excluded beside one. A
        // word without an owner has no source to judge.
        for (const auto& w : trash.words) {
            auto owner = wordOwner.find(Lower(w));
            if (owner == wordOwner.end()) {
                Fail("{}: the trash word '{}' is no word of the word database", where, w);
                continue;
            }
            const auto& source = owner->second;
            if (std::find(levelCategories.begin(), levelCategories.end(), source) != levelCategories.end())
                Fail("{}: the trash word '{}' belongs to the level's category '{}'", where, w, source);
            const auto sourceGroup = categories.count(source) ? categories.at(source)->group : std::string();
            // The source itself is passed over because the test above has reported it already. A
            // level category missing from the database has no group to compare.
            for (const auto& c : levelCategories)
                if (c != source && categories.count(c) && categories.at(c)->group == sourceGroup)
                    Fail("{}: the trash word '{}' of '{}' shares the database group '{}' with the level's '{}'", where,
                         w, source, sourceGroup, c);
            for (const auto& c : levelCategories)
                if (exclusions.Excluded(source, c))
                    Fail("{}: the trash word '{}' of '{}' could be taken for a word of '{}' (category exclusions)",
                         where, w, source, c);
        }
        // Each seed is judged on its own. The words are recorded without the marker, so the trash
        // can also counts as a placed trash word.
        for (const auto& seed : l.seeds) {
            std::map<std::string, int> placed;
            int cans = 0;
            for (const auto& w : seed.words) {
                // The marker has 8 characters: "nailTrashCan" has 12 and gives "nail". Asking for
                // more than 8 keeps a bare marker from being cut to an empty word.
                const bool can = w.size() > 8 && w.ends_with(kTrashCanMarker);
                const auto word = can ? w.substr(0, w.size() - 8) : w;
                if (!trash.Contains(word)) {
                    // Only a marked word is reported here; an unmarked one that is no trash word
                    // is an ordinary tile of the level.
                    if (can) Fail("{}: seed {} marks '{}' as the trash can, not a trash word", where, seed.seedId, w);
                    continue;
                }
                ++placed[word];
                cans += can ? 1 : 0;
            }
            if (cans != 1) Fail("{}: seed {} has {} trash cans, not 1", where, seed.seedId, cans);
            // Goes over the category's words rather than the seed's, so a word that is absent from
            // the seed is noticed.
            for (const auto& w : trash.words)
                if (!placed.count(w))
                    Fail("{}: seed {} does not place the trash word '{}' (the trash could never be swept up)", where,
                         seed.seedId, w);
        }
        // Only default levels are noted, because CheckTrashLevelsShip looks these ids up in the
        // default sequence.
        if (type == LevelType::Default) trashLevels.insert(l.id);
    }

    // No two categories of a level that a player could take for one another.
    void Exclusions(const std::string& where, const std::vector<std::string>& levelCategories) {
        // The inner index starts after the outer one, so a pair is tested once. One order is
        // enough, as Excluded gives the same answer for both.
        for (std::size_t i = 0; i < levelCategories.size(); ++i)
            for (std::size_t j = i + 1; j < levelCategories.size(); ++j)
                if (exclusions.Excluded(levelCategories[i], levelCategories[j]))
                    Fail("{}: categories '{}' and '{}' must not share a level (category exclusions)", where,
                         levelCategories[i], levelCategories[j]);
    }

    // Needs the categories filled by Words; before that pass each name would look unknown. A name
    // that occurs in several pairs is reported for each of them.
    void ExclusionTable(const std::vector<std::string>& problems) {
        for (const auto& p : problems) Fail("{}: {}", CategoryExclusions::kFileName, p);
        for (const auto& [a, b] : exclusions.Pairs())
            for (const auto& name : {a, b})
                if (!categories.count(name))
                    Fail("{}: '{}' is not a category of the word database", CategoryExclusions::kFileName, name);
    }

    // Words and Quotes have to run first, because the level is compared with their maps. A level
    // that CheckLevelPlayable turns down gets that one reason and is not examined further, so it
    // also adds nothing to trashLevels.
    void Level(const std::string& list, std::size_t index, const LevelInfo& l, LevelType type, bool tutorial) {
        auto where = fmt::format("{}[{}] {}", list, index, l.id);
        if (l.levelType != type) Fail("{}: levelType {} in the wrong list", where, static_cast<int>(l.levelType));
        if (l.isGenerated) Fail("{}: an authored level is marked generated", where);
        if (auto problem = CheckLevelPlayable(l)) return Fail("{}: {}", where, *problem);
        if (!tutorial && l.columnGrid != 4)
            Fail("{}: columnGrid {} (4 for every level but the tutorial)", where, l.columnGrid);
        long long total = 0, largest = 0;
        // Spans all categories of the level, trash and quotes included, so a trash word that
        // differs from an ordinary one only in case is reported too.
        std::set<std::string> levelWords;
        std::set<std::string> groupsUsed;
        std::vector<std::string> levelCategories;
        const Category* trash = nullptr;
        for (const auto& g : l.wordGroups) {
            if (g.categories.size() != 1)
                Fail("{}: group '{}' holds {} categories", where, g.wordGroupName, g.categories.size());
            for (const auto& c : g.categories) {
                total += static_cast<long long>(c.words.size());
                largest = std::max(largest, static_cast<long long>(c.words.size()));
                for (const auto& w : c.words)
                    if (!levelWords.insert(Lower(w)).second) Fail("{}: the word '{}' is in two categories", where, w);
                // The trash category is only set aside here: it may stand before ordinary groups,
                // and it can be judged only when levelCategories is complete.
                if (c.name == kTrashCategory) {
                    if (trash) Fail("{}: two trash categories", where);
                    trash = &c;
                    continue;
                }
                // Quote categories stay out of the list because their names are quote texts, not
                // database categories, so the exclusion and trash tests could not match them.
                if (c.group != "quote") levelCategories.push_back(c.name);
                if (c.group == "quote") {
                    if (type != LevelType::BonusLevel) Fail("{}: a quote category outside a bonus level", where);
                    QuoteCategory(where, c);
                    continue;
                }
                auto it = categories.find(c.name);
                if (it == categories.end()) {
                    Fail("{}: category '{}' is not in the word database", where, c.name);
                    continue;
                }
                // Two categories from one database group may not share a level even when no
                // exclusion pair names them. The group text used is the level's own; the next
                // check compares it with the database.
                if (!groupsUsed.insert(c.group).second)
                    Fail("{}: two categories of the database group '{}'", where, c.group);
                if (it->second->group != c.group || it->second->difficulty != c.difficulty)
                    Fail("{}: category '{}' has group/difficulty '{}'/'{}', the database says '{}'/'{}'", where, c.name,
                         c.group, c.difficulty, it->second->group, it->second->difficulty);
                // The words need only be a part of the database category, so a level may use 5 of
                // its 12 words.
                for (const auto& w : c.words)
                    if (!it->second->Contains(w))
                        Fail("{}: the word '{}' is not in the database category '{}'", where, w, c.name);
            }
        }
        if (trash) TrashCategory(where, l, *trash, type, levelCategories);
        Exclusions(where, levelCategories);
        // With a limit of 4, a category of 5 words is reported. The largest size takes in trash
        // and quote categories too.
        if (l.maxSelectedElementsInChair < largest)
            Fail("{}: chain limit {} is below the largest category ({} words)", where, l.maxSelectedElementsInChair,
                 largest);
        // With 4 columns, 16 words on the start and 8 per plus pass, while 18 on the start or 6
        // per plus do not. A wordsPerPlus of 0 is left out of the row test.
        if (l.wordsOnStart % l.columnGrid != 0 || (l.wordsPerPlus > 0 && l.wordsPerPlus % l.columnGrid != 0))
            Fail("{}: wordsOnStart {} and wordsPerPlus {} must be whole rows of {}", where, l.wordsOnStart,
                 l.wordsPerPlus, l.columnGrid);
        // The start and all plus presses have to add up to exactly the words of the level, trash
        // included: 16 + 2 x 8 gives 32, so a level of 30 or 34 words is reported.
        if (RevealedWords(l.wordsOnStart, l.wordsPlus, l.wordsPerPlus) != total)
            Fail("{}: wordsOnStart {} + wordsPlus {} x wordsPerPlus {} does not reveal all {} words", where,
                 l.wordsOnStart, l.wordsPlus, l.wordsPerPlus, total);
    }

    void Levels(const configs::SOLevels& db) {
        // The set of ids belongs to one call, so an id has to be unique within its list but may
        // occur again in another. The count goes straight into the report through the reference.
        auto list = [&](const char* name, const std::vector<LevelInfoPtr>& levels, LevelType type, int& count) {
            std::set<std::string> ids;
            for (std::size_t i = 0; i < levels.size(); ++i) {
                const auto& l = *levels[i];
                ++count;
                if (!ids.insert(l.id).second) Fail("{}[{}]: id {} appears twice", name, i, l.id);
                // A tutorial level is known by its id alone; this releases it from the four-column
                // rule and from nothing else.
                bool tutorial = l.id == kTutorialLevelId || l.id == kNewTutorialLevelId;
                Level(name, i, l, type, tutorial);
            }
        };
        list("defaultLevels", db.defaultLevels, LevelType::Default, report.defaultLevels);
        list("dailyChallengeLevels", db.dailyChallengeLevels, LevelType::DailyChallenge, report.dailyLevels);
        list("bonusLevels", db.bonusLevels, LevelType::BonusLevel, report.bonusLevels);
        // Both tutorial levels have to be present, while the next check accepts either of them as
        // the first.
        for (const char* id : {kTutorialLevelId, kNewTutorialLevelId})
            if (std::none_of(db.defaultLevels.begin(), db.defaultLevels.end(),
                             [&](const auto& l) { return l->id == id; }))
                Fail("defaultLevels: the tutorial level {} is missing", id);
        // The test for an empty list comes first because front() of an empty vector is undefined;
        // an empty list is reported by the checks around this one.
        if (!db.defaultLevels.empty() && db.defaultLevels.front()->id != kTutorialLevelId &&
            db.defaultLevels.front()->id != kNewTutorialLevelId)
            Fail("defaultLevels: the first level is not a tutorial level");
        if (report.defaultLevels < 41)
            Fail("defaultLevels: {} levels, at least 40 past the tutorial are needed", report.defaultLevels);
        if (report.dailyLevels < 31) Fail("dailyChallengeLevels: {} levels, 31 are needed", report.dailyLevels);
        if (report.bonusLevels < 6) Fail("bonusLevels: {} levels, 6 are needed", report.bonusLevels);
    }

    // The generator settings as written: every number an integer in a sane range, every row member of its type.
    void GeneratorMembers(const std::string& name, const ojson& j) {
        for (const char* key : {"maxSelectedElementsInChair", "wordsPerPlus", "wordsPlus", "wordsOnStart",
                                "columnsGrid", "levelType", "maxDifficulty"}) {
            auto it = j.find(key);
            if (it == j.end()) continue;
            if (!it->is_number_integer()) {
                Fail("{}: \"{}\" is {}, not an integer", name, key, it->type_name());
                continue;
            }
            // The JSON library keeps unsigned and signed integers apart, so each is read as its
            // own type and no conversion can wrap. 0 and 1000 pass, -1 and 1001 do not.
            const bool sane = it->is_number_unsigned()
                                  ? it->get<std::uint64_t>() <= kMaxGeneratorNumber
                                  : it->get<std::int64_t>() >= 0 && it->get<std::int64_t>() <= kMaxGeneratorNumber;
            if (!sane) Fail("{}: \"{}\" is {}, not 0 to {}", name, key, it->dump(), kMaxGeneratorNumber);
        }
        if (auto it = j.find("randomSeedUsed"); it != j.end() && !it->is_boolean())
            Fail("{}: \"randomSeedUsed\" is {}, not a boolean", name, it->type_name());
        if (auto it = j.find("patterns"); it != j.end()) {
            if (!it->is_array())
                Fail("{}: \"patterns\" is {}, not an array", name, it->type_name());
            else
                for (std::size_t i = 0; i < it->size(); ++i)
                    if (!(*it)[i].is_number_integer())
                        Fail("{}: patterns[{}] is {}, not an integer", name, i, (*it)[i].type_name());
        }
        enum class Kind { Text, Boolean, Difficulty };
        struct Member {
            const char* key;
            Kind kind;
        };
        // States which type each row member takes, so a new member needs only an entry here. The
        // quote key is spelt "QuoteId" in the first list and "quoteId" in the second, and keys are
        // matched exactly.
        const std::pair<const char*, std::vector<Member>> lists[] = {
            {"categoryGroupSettings",
             {{"group", Kind::Text},
              {"category", Kind::Text},
              {"QuoteId", Kind::Text},
              {"trash", Kind::Boolean},
              {"minDifficulty", Kind::Difficulty},
              {"maxDifficulty", Kind::Difficulty}}},
            {"categoryGroupBonusSettings", {{"group", Kind::Text}, {"quoteId", Kind::Text}, {"category", Kind::Text}}},
        };
        for (const auto& [list, members] : lists) {
            auto rows = j.find(list);
            if (rows == j.end()) continue;
            if (!rows->is_array()) {
                Fail("{}: \"{}\" is {}, not an array", name, list, rows->type_name());
                continue;
            }
            for (std::size_t i = 0; i < rows->size(); ++i) {
                const auto& r = (*rows)[i];
                if (!r.is_object()) {
                    Fail("{}: {}[{}] is {}, not an object", name, list, i, r.type_name());
                    continue;
                }
                for (const auto& m : members) {
                    auto it = r.find(m.key);
                    if (it == r.end()) continue;
                    if (m.kind == Kind::Difficulty) {
                        // 0 is accepted because Generator treats a bound of 0 as no bound; the
                        // categories themselves have to lie between 1 and 8.
                        if (!it->is_number_integer() || it->get<std::int64_t>() < 0 || it->get<std::int64_t>() > 8)
                            Fail("{}: {}[{}].{} is {}, not a difficulty 0 to 8", name, list, i, m.key, it->dump());
                        continue;
                    }
                    const bool boolean = m.kind == Kind::Boolean;
                    // Of the text members only the quote ids may also be written as integers; a
                    // number as group or category is reported.
                    const bool ok =
                        boolean ? it->is_boolean()
                                : it->is_string() || (std::string_view(m.key) != "group" &&
                                                      std::string_view(m.key) != "category" && it->is_number_integer());
                    if (!ok)
                        Fail("{}: {}[{}].{} is {}, not {}", name, list, i, m.key, it->type_name(),
                             boolean ? "a boolean" : "a text");
                }
            }
        }
    }

    // Members of the wrong type in a content file: the readers keep the default, the check reports them.
    template <class Read>
    void MemberTypes(const std::string& file, const ojson& j, const char* list, Read read) {
        // A document without the list is passed over without an error; only a list of another type
        // is reported.
        auto records = j.is_object() ? j.find(list) : j.end();
        if (!j.is_object() || records == j.end()) return;
        if (!records->is_array()) return Fail("{}: \"{}\" is {}, not an array", file, list, records->type_name());
        for (std::size_t i = 0; i < records->size(); ++i) {
            std::string why;
            std::vector<std::string> problems;
            // The two outputs serve different cases: why says that the record as a whole was
            // refused, while problems names single members. One record can lead to both kinds of
            // error.
            if (!read((*records)[i], &why, &problems)) Fail("{}: {}[{}]: {}", file, list, i, why);
            for (const auto& p : problems) Fail("{}: {}[{}].{}", file, list, i, p);
        }
    }

    // The caller prepares rowGroups with the group of each row, and fixed with the group and
    // category of the rows whose category is to be looked up. The maps of Words, Patterns and
    // Quotes have to be filled before.
    void Generator(const std::string& name, const LevelGeneratorSettings& s, const std::vector<std::string>& rowGroups,
                   const std::vector<std::pair<std::string, std::string>>& fixed) {
        auto first = patterns.find(s.patterns.front());
        if (first == patterns.end()) return Fail("{}: pattern {} is not in the database", name, s.patterns.front());
        // The first pattern sets the measure, and the others must have the same groups with the
        // same sizes, so the checks below hold for each of them. Groups of 4 and 4 cells against 5
        // and 3 are reported although both patterns have 8 cells.
        std::map<std::string, long long> counts;
        for (const auto& c : first->second->_wordsList) ++counts[c];
        for (int id : s.patterns) {
            auto p = patterns.find(id);
            if (p == patterns.end()) {
                Fail("{}: pattern {} is not in the database", name, id);
                continue;
            }
            std::map<std::string, long long> other;
            for (const auto& c : p->second->_wordsList) ++other[c];
            if (other != counts)
                Fail("{}: pattern {} sizes its groups unlike the first pattern {}", name, id, s.patterns.front());
        }
        // Rows and pattern groups have to match in both directions: a group without a row would
        // get no category, and a row without a group would have no cells.
        std::set<std::string> rows(rowGroups.begin(), rowGroups.end());
        for (const auto& [group, n] : counts)
            if (!rows.count(group)) Fail("{}: pattern group '{}' has no row", name, group);
        for (const auto& g : rowGroups)
            if (!counts.count(g)) Fail("{}: row group '{}' is not in pattern {}", name, g, s.patterns.front());
        const long long cells = static_cast<long long>(first->second->_wordsList.size());
        if (s.columnsGrid != 4 || cells % s.columnsGrid != 0) Fail("{}: {} cells do not fill rows of 4", name, cells);
        if (RevealedWords(s.wordsOnStart, s.wordsPlus, s.wordsPerPlus) != cells)
            Fail("{}: wordsOnStart {} + wordsPlus {} x wordsPerPlus {} does not reveal all {} cells", name,
                 s.wordsOnStart, s.wordsPlus, s.wordsPerPlus, cells);
        // A random row's difficulty band leaves categories to choose from.
        for (const auto& r : s.categoryGroupSettings) {
            // A row with a fixed category draws nothing, and a row without bounds is open to the
            // whole range, so neither needs this count.
            if (!r.category.empty() || (r.minDifficulty <= 0 && r.maxDifficulty <= 0)) continue;
            // With a row of 0 to 5 and a maxDifficulty of 3 in the settings the band becomes 1 to
            // 3. A row maximum of 0 leaves the settings' maximum in force.
            const int low = std::max(1, r.minDifficulty);
            const int high = r.maxDifficulty > 0 ? std::min(r.maxDifficulty, s.maxDifficulty) : s.maxDifficulty;
            int fit = 0;
            for (const auto& [categoryName, c] : categories) {
                auto d = ParseInt(c->difficulty);
                // A category fits when its difficulty lies in the band and it has enough words for
                // the row's cells. Fixed rows and exclusions are not taken into account, so the
                // count is an upper limit of the real choice.
                fit += d && *d >= low && *d <= high && static_cast<long long>(c->words.size()) >= counts[r.group];
            }
            if (fit < 3)
                Fail("{}: row '{}' allows difficulties {} to {}, which {} categories have", name, r.group, low, high,
                     fit);
        }
        // A group missing from the pattern counts as 0 cells here and cannot fail the size test;
        // it was reported above as a row group outside the pattern.
        for (const auto& [group, category] : fixed) {
            if (category.empty()) continue;
            auto c = categories.find(category);
            if (c == categories.end())
                Fail("{}: fixed category '{}' is not in the word database", name, category);
            else if (static_cast<long long>(c->second->words.size()) < counts[group])
                Fail("{}: fixed category '{}' has fewer words than group '{}' has cells", name, category, group);
        }
        for (const auto& b : s.categoryGroupBonusSettings) {
            if (b.quoteId.empty()) continue;
            auto id = ParseInt(b.quoteId);
            // A quote id that is no number ends up like an unknown one, and both are reported as
            // absent from the database.
            auto q = id ? quotes.find(*id) : quotes.end();
            if (q == quotes.end()) {
                Fail("{}: quote {} is not in the quotes database", name, b.quoteId);
                continue;
            }
            // Starts at 1 for the bubble, in line with the list that QuoteCategory expects: a
            // quote of 5 words, one of them with a brace, needs 4 + 1 = 5 cells.
            long long n = 1;
            for (const auto& w : q->second->words)
                if (w.find('{') == std::string::npos) ++n;
            if (n != counts[b.group])
                Fail("{}: quote {} needs {} cells, group '{}' has {}", name, b.quoteId, n, b.group, counts[b.group]);
        }
    }
};

// The English default string table named by locales.json ("defaultTable", "Strings" when absent).
ojson ReadDefaultTable(const std::filesystem::path& folder, LevelContentReport& report) {
    // Failures are reported and answered with an empty object, so the caller can go on. When
    // locales.json itself cannot be used, the table "Strings" is still tried.
    std::string error;
    std::string table = "Strings";
    if (auto locales = configs::ReadLevelContentJson(folder / "locales.json", &error);
        locales && locales->is_object()) {
        if (auto t = locales->find("defaultTable"); t != locales->end() && t->is_string())
            table = t->get<std::string>();
    } else {
        report.errors.push_back("localisation: locales.json: " + (error.empty() ? "not an object" : error));
    }
    // The name becomes part of a file path below, so only letters, digits, '_' and '-' are let
    // through: "Strings" passes, "../Strings" and an empty name do not.
    const bool plainName = !table.empty() && std::all_of(table.begin(), table.end(), [](unsigned char ch) {
        return std::isalnum(ch) || ch == '_' || ch == '-';
    });
    if (!plainName) {
        report.errors.push_back("localisation: the default table name '" + table + "' is not a plain name");
        return ojson::object();
    }
    // Cleared so that a message left by reading locales.json is not given as the reason for this
    // read.
    error.clear();
    auto texts = configs::ReadLevelContentJson(folder / "en" / (table + ".json"), &error);
    if (!texts || !texts->is_object()) {
        report.errors.push_back("localisation: " + table + ".json: " + (error.empty() ? "not an object" : error));
        return ojson::object();
    }
    // Dereferencing the optional gives an lvalue, so without the move the whole table would be
    // copied.
    return std::move(*texts);
}

// The recommended default level order (levels/default_level_sequence.json): {"sequence": "<JSON array of ids>"}
// naming default levels, each once; when the content holds the default remote settings, their order is the same.
// Returns the ids of the sequence that name default levels, in order.
std::vector<std::string> CheckDefaultSequence(const std::filesystem::path& dir, const configs::SOLevels& db,
                                              LevelContentReport& report) {
    std::vector<std::string> out;
    // Returned by the caller, this ends the check with the ids found so far; called as a plain
    // statement, it only adds the error and the loop goes on.
    const auto fail = [&](const std::string& why) {
        report.errors.push_back("default_level_sequence.json: " + why);
        return out;
    };
    std::string error;
    auto j = configs::ReadLevelContentJson(dir / "levels" / "default_level_sequence.json", &error);
    if (!j) return fail(error);
    auto text = j->is_object() ? j->find("sequence") : j->end();
    if (!j->is_object() || text == j->end() || !text->is_string())
        return fail("not an object with a \"sequence\" text");
    // The sequence is a JSON text inside a JSON string, so it needs a second parse, whose failure
    // shows as a discarded value.
    auto ids = engine::ParseJson<ojson>(text->get<std::string>());
    if (ids.is_discarded() || !ids.is_array()) return fail("\"sequence\" is not a JSON array");
    if (ids.empty()) return fail("\"sequence\" names no level");
    std::set<std::string> known, seen;
    for (const auto& l : db.defaultLevels) known.insert(l->id);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (!ids[i].is_string()) {
            fail(fmt::format("sequence[{}] is {}, not a level id", i, ids[i].type_name()));
            continue;
        }
        const auto id = ids[i].get<std::string>();
        if (!known.count(id)) fail(fmt::format("sequence[{}] {} is not a default level", i, id));
        if (!seen.insert(id).second) fail(fmt::format("sequence[{}] {} appears twice", i, id));
        // Unknown ids stay out of the result, while a repeated one is reported but kept: A, X, A
        // with only A known gives A, A and two errors.
        if (known.count(id)) out.push_back(id);
    }
    const auto remote = dir / "config" / "default_remote_configs.json";
    std::error_code ec;
    // A folder without the remote settings is accepted, as there is no second order to compare.
    // The error_code form keeps a failed lookup from throwing.
    if (!std::filesystem::exists(remote, ec)) return out;
    auto settings = configs::ReadLevelContentJson(remote, &error);
    // Points into settings, which therefore has to live until the comparison. If a member is
    // missing at one of the levels below, this stays null and the order is reported as different.
    const ojson* order = nullptr;
    if (settings && settings->is_object()) {
        auto rc = settings->find("remoteConfigs");
        if (rc != settings->end() && rc->is_object()) {
            auto ls = rc->find("level_sequence");
            if (ls != rc->end() && ls->is_object()) {
                auto seq = ls->find("sequence");
                if (seq != ls->end()) order = &*seq;
            }
        }
    }
    // The parsed arrays are compared, not their texts, so spacing makes no difference while order,
    // repeats and length do.
    if (!order || !order->is_string() || engine::ParseJson<ojson>(order->get<std::string>()) != ids)
        fail("the order differs from level_sequence of config/default_remote_configs.json");
    return out;
}

// Where the default remote settings show the broom on default levels, the default sequence brings trash levels
// for it to sweep.
void CheckTrashLevelsShip(const std::filesystem::path& dir, const std::vector<std::string>& sequence,
                          const std::set<std::string>& trashLevels, LevelContentReport& report) {
    // Relies on the trash level ids collected while the levels were checked. Settings that cannot
    // be read end this check without an error.
    std::string error;
    auto settings = configs::ReadLevelContentJson(dir / "config" / "default_remote_configs.json", &error);
    if (!settings) return;
    const auto regular = ojson::json_pointer("/remoteConfigs/trash_category/broom_booster/level_type/regular");
    // The path is tested before it is read because at() throws on a missing one. A switch that is
    // absent, no boolean or false asks for no trash level.
    if (!settings->contains(regular) || !settings->at(regular).is_boolean() || !settings->at(regular).get<bool>())
        return;
    if (std::none_of(sequence.begin(), sequence.end(), [&](const auto& id) { return trashLevels.count(id) != 0; }))
        report.errors.push_back(
            "default_level_sequence.json: no trash level, yet the default remote settings show the broom on "
            "default levels");
}

// Levels past the sequence continue its curve: none is smaller than the last authored level it follows.
void CheckCurve(const configs::SOLevels& db, const std::vector<std::string>& sequence,
                const LevelGeneratorSettings& generator, const configs::SOPatternDatabase& patterns,
                LevelContentReport& report) {
    // Walks the sequence from its end and takes the nearest level with four columns and no trash,
    // so that neither another grid nor the extra trash words set the measure.
    const LevelInfo* last = nullptr;
    for (auto id = sequence.rbegin(); id != sequence.rend() && !last; ++id)
        for (const auto& l : db.defaultLevels) {
            const auto categories = l->Categories();
            const bool trash = std::find(categories.begin(), categories.end(), kTrashCategory) != categories.end();
            if (l->id == *id && l->columnGrid == 4 && !trash) last = l.get();
        }
    if (!last || generator.patterns.empty()) return;
    // The first pattern is enough, because Generator reports patterns whose group sizes differ
    // from it. An id that matches no pattern leaves 0 cells.
    std::size_t cells = 0;
    for (const auto& p : patterns.patternDatabaseFromJson)
        if (p._id == generator.patterns.front()) cells = p._wordsList.size();
    std::size_t words = 0;
    for (const auto& g : last->wordGroups)
        for (const auto& c : g.categories) words += c.words.size();
    // Equal size passes: after a last level of 36 words a pattern of 36 cells is accepted and one
    // of 32 is reported.
    if (cells < words)
        report.errors.push_back(fmt::format(
            "level_generator.json: levels past the sequence hold {} words, fewer than the {} of its last level {}",
            cells, words, last->id));
}

// The English texts of the words, split at spaces: a later word in lower case that another text capitalises as
// a later word is reported once per text.
void CheckCapitalisation(const configs::SOWordDatabase& db, const ojson& texts, LevelContentReport& report) {
    std::vector<std::string> shown;
    for (const auto& c : db.wordDatabaseFromJson)
        for (const auto& w : c.words) {
            auto t = texts.find(Lower(w));
            // A word without a usable text takes part under its database spelling.
            shown.push_back(t != texts.end() && t->is_string() ? t->get<std::string>() : w);
        }
    const auto laterWords = [](const std::string& text) {
        std::vector<std::string> out;
        std::istringstream in(text);
        std::string word;
        // The first word is dropped because its capital may come from its position alone, which
        // says nothing about how the word is written elsewhere.
        for (bool first = true; in >> word; first = false)
            if (!first) out.push_back(word);
        return out;
    };
    std::map<std::string, std::string> capitalised;  // lower case -> as written
    // A full pass collects the capitalised forms before the second one compares, since the
    // capitalised text may come later than the lower-case one. "Sour Cream" thus leads to a
    // warning for "Ice cream". Of several spellings the first is kept.
    for (const auto& text : shown)
        for (const auto& word : laterWords(text))
            if (std::isupper(static_cast<unsigned char>(word.front()))) capitalised.emplace(Lower(word), word);
    for (const auto& text : shown)
        for (const auto& word : laterWords(text)) {
            if (!std::islower(static_cast<unsigned char>(word.front()))) continue;
            auto it = capitalised.find(Lower(word));
            if (it == capitalised.end()) continue;
            report.warnings.push_back(fmt::format(
                "word texts: '{}' writes '{}' in lower case; another word writes '{}'", text, word, it->second));
            break;
        }
}

LevelContentReport ValidateLevelContentUnguarded(const std::filesystem::path& dir) {
    LevelContentReport report;
    // Fills the members in the order of their declaration: the reference to this report, then
    // empty containers. The checker and the free functions therefore add to the same report.
    Checker check{report, {}, {}, {}, {}, {}, {}};
    std::string error;
    const auto levelsDir = dir / "levels";
    auto texts = configs::ReadLevelContentJson(dir / "localization" / "en" / "WordDatabase.json", &error);
    if (!texts || !texts->is_object()) {
        report.errors.push_back("localisation: " + (error.empty() ? "WordDatabase.json is not an object" : error));
        // With an empty object the later lookups still work, and each category and word is then
        // reported as lacking its text.
        texts = ojson::object();
    }
    auto chipTexts = ReadDefaultTable(dir / "localization", report);
    // All four are read before the results are tested, so one run names each database that cannot
    // be read.
    auto words = configs::SOWordDatabase::LoadFile(levelsDir / "word_database.json", &error);
    auto patterns = configs::SOPatternDatabase::LoadFile(levelsDir / "pattern_database.json", &error);
    auto quotes = configs::SOQuotesDatabase::LoadFile(levelsDir / "quotes_database.json", &error);
    auto levels = configs::SOLevels::LoadFile(levelsDir / "levels.json", &error);
    if (!words) report.errors.push_back("word_database.json: cannot be read");
    if (!patterns) report.errors.push_back("pattern_database.json: cannot be read");
    if (!quotes) report.errors.push_back("quotes_database.json: cannot be read");
    if (!levels) report.errors.push_back("levels.json: cannot be read");
    if (!words || !patterns || !quotes || !levels) return report;
    // Comes before the passes below because exclusions, levels and generator settings look names
    // up in the maps it fills.
    check.Words(*words, *texts, chipTexts);
    CheckCapitalisation(*words, *texts, report);
    check.Patterns(*patterns);
    check.Quotes(*quotes);
    std::vector<std::string> exclusionProblems;
    // The table has to be in place before Levels, which tests each level against it, and its names
    // can be checked only after Words.
    check.exclusions = CategoryExclusions::LoadFile(levelsDir / CategoryExclusions::kFileName, exclusionProblems);
    check.ExclusionTable(exclusionProblems);
    check.Levels(*levels);
    // Reads each file again as raw JSON, because the loaded databases no longer show a member that
    // had the wrong type.
    const auto memberTypes = [&](const char* file, std::initializer_list<const char*> lists, auto read) {
        std::string why;
        if (auto j = configs::ReadLevelContentJson(levelsDir / file, &why))
            for (const char* list : lists) check.MemberTypes(file, *j, list, read);
    };
    memberTypes("levels.json", {"defaultLevels", "dailyChallengeLevels", "bonusLevels"},
                [](const ojson& r, std::string* why, auto* p) { return LevelInfoFromJson(r, why, p).has_value(); });
    memberTypes("word_database.json", {"wordDatabaseFromJson"},
                [](const ojson& r, std::string* why, auto* p) { return CategoryFromJson(r, why, p).has_value(); });
    memberTypes("pattern_database.json", {"patternDatabaseFromJson"},
                [](const ojson& r, std::string* why, auto* p) { return PatternInfoFromJson(r, why, p).has_value(); });
    memberTypes("quotes_database.json", {"quoteDatabaseFromXML"},
                [](const ojson& r, std::string* why, auto* p) { return QuoteDataFromJson(r, why, p).has_value(); });
    const auto sequence = CheckDefaultSequence(dir, *levels, report);
    // Has to follow Levels, which fills trashLevels; before that the set is empty and no sequence
    // would seem to hold a trash level.
    CheckTrashLevelsShip(dir, sequence, check.trashLevels, report);

    auto generators =
        std::vector<std::filesystem::path>{levelsDir / "level_generator.json", levelsDir / "bonus_level_generator.json",
                                           levelsDir / "trash_level_generator.json"};
    std::error_code ec;
    // With the error_code a missing profiles folder gives an empty loop instead of an exception.
    for (const auto& e : std::filesystem::directory_iterator(levelsDir / "generator_profiles", ec))
        if (e.path().extension() == ".json") generators.push_back(e.path());
    // The three named files stay in front. Only the profiles found are sorted, since a directory
    // is listed in no fixed order and the report would otherwise vary.
    std::sort(generators.begin() + 3, generators.end());
    for (const auto& path : generators) {
        auto name = path.filename().string();
        auto json = configs::ReadLevelContentJson(path, &error);
        auto settings = json ? LevelGeneratorSettings::FromJson(*json, &error) : std::nullopt;
        if (!settings) {
            report.errors.push_back(name + ": " + error);
            continue;
        }
        std::vector<std::string> rowGroups;
        std::vector<std::pair<std::string, std::string>> fixed;
        if (settings->levelType == LevelType::BonusLevel) {
            for (const auto& r : settings->categoryGroupBonusSettings) {
                rowGroups.push_back(r.group);
                // A row with a quote passes an empty category, so Generator does not look for it
                // among the word categories; the quote itself is checked there separately.
                fixed.emplace_back(r.group, r.quoteId.empty() ? r.category : std::string());
            }
        } else if (auto rows = json->find("categoryGroupSettings"); rows != json->end() && rows->is_array()) {
            for (const auto& r : *rows) {
                if (!r.is_object()) continue;
                auto text = [&](const char* key) {
                    auto it = r.find(key);
                    return it != r.end() && it->is_string() ? it->get<std::string>() : std::string();
                };
                const auto trash = r.find("trash");
                rowGroups.push_back(text("group"));
                // A trash row still needs its group in the pattern, but its category is kept out
                // of the fixed list. A "trash" that is absent or no boolean counts as false, as in
                // RowsFromJson.
                if (trash == r.end() || !trash->is_boolean() || !trash->get<bool>())
                    fixed.emplace_back(rowGroups.back(), text("category"));
            }
        }
        check.GeneratorMembers(name, *json);
        check.Generator(name, *settings, rowGroups, fixed);
        // The curve is compared for this one file only, while the bonus, trash and profile
        // generators are not measured against the default sequence.
        if (path == levelsDir / "level_generator.json") CheckCurve(*levels, sequence, *settings, *patterns, report);
    }
    return report;
}

}  // namespace

LevelContentReport ValidateLevelContent(const std::filesystem::path& dir) {
    // The tool that guards the content reports whatever it meets; nothing it reads may stop it.
    try {
        return ValidateLevelContentUnguarded(dir);
    } catch (const std::exception& e) {
        // The findings of the interrupted run are lost with its own report, so the result holds
        // just this one error.
        LevelContentReport report;
        report.errors.push_back(std::string("the check stopped: ") + e.what());
        return report;
    }
}

}  // namespace tessaline::levels
