// levels: authoring tool for the level content.
//   levels validate [content dir]
//   levels generate N [--seed S] [--settings FILE] [--start INDEX] [--content DIR]
//   levels trash N [--seed S] [--settings FILE] [--content DIR]
//   levels print <id> [--content DIR]
#include <cstdio>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include "game/core/levels/garbage_level_generator.hpp"
#include "game/core/levels/level_content_validator.hpp"
#include "game/core/levels/level_generator.hpp"
#include "game/core/levels/level_ids.hpp"
#include "tessaline_source_dir.hpp"

namespace fs = std::filesystem;
using namespace tessaline;
using namespace tessaline::levels;

namespace {

// Returns 2, so that a wrong command line can be told from a failed run, which exits with 1. The
// text goes to stderr, leaving stdout for results.
int Usage() {
    std::fprintf(stderr,
                 "usage: levels validate [content dir]\n"
                 "       levels generate N [--seed S] [--settings FILE] [--start INDEX] [--content DIR]\n"
                 "       levels trash N [--seed S] [--settings FILE] [--content DIR]\n"
                 "       levels print <id> [--content DIR]\n");
    return 2;
}

// `positional` leaves out the command word itself, and `options` is keyed by the name without its
// dashes.
struct Args {
    std::vector<std::string> positional;
    std::map<std::string, std::string> options;
};

// Starts at 2 to skip the program name and the command. Each "--name" takes the next argument as
// its value, whatever that looks like, so "generate 5 --seed 7" gives positional {"5"} and options
// {"seed": "7"}. A repeated option keeps its last value, an unknown one is stored without
// complaint, and a name with nothing after it makes the whole parse fail.
std::optional<Args> Parse(int argc, char** argv) {
    Args a;
    for (int i = 2; i < argc; ++i) {
        std::string s = argv[i];
        if (s.rfind("--", 0) == 0) {
            if (i + 1 >= argc) return std::nullopt;
            a.options[s.substr(2)] = argv[++i];
        } else {
            a.positional.push_back(s);
        }
    }
    return a;
}

// Accepts a text only when all of it is one number. Empty, non-numeric and out-of-range texts make
// stoll throw, which ends as nullopt.
std::optional<long long> Number(const std::string& s) {
    try {
        std::size_t used = 0;
        long long v = std::stoll(s, &used);
        // stoll stops at the first character it can't use: "12x" gives 12 with used = 2 against a
        // size of 3, and is refused here.
        if (used != s.size()) return std::nullopt;
        return v;
    } catch (...) {
        return std::nullopt;
    }
}

fs::path ContentDir(const Args& a) {
    auto it = a.options.find("content");
    return it != a.options.end() ? fs::path(it->second) : fs::path(TESSALINE_SOURCE_DIR) / "content";
}

struct Databases {
    std::shared_ptr<configs::SOLevels> levels;
    std::shared_ptr<configs::SOWordDatabase> words;
    std::shared_ptr<configs::SOPatternDatabase> patterns;
    std::shared_ptr<configs::SOQuotesDatabase> quotes;
};

// Needs all four files: if one can't be loaded the message is printed here, and the caller only
// has to return exit code 1.
std::optional<Databases> Load(const fs::path& dir) {
    std::string error;
    auto l = configs::SOLevels::LoadFile(dir / "levels" / "levels.json", &error);
    auto w = configs::SOWordDatabase::LoadFile(dir / "levels" / "word_database.json", &error);
    auto p = configs::SOPatternDatabase::LoadFile(dir / "levels" / "pattern_database.json", &error);
    auto q = configs::SOQuotesDatabase::LoadFile(dir / "levels" / "quotes_database.json", &error);
    if (!l || !w || !p || !q) {
        std::fprintf(stderr, "levels: cannot load the content in %s: %s\n", dir.c_str(), error.c_str());
        return std::nullopt;
    }
    return Databases{std::make_shared<configs::SOLevels>(std::move(*l)),
                     std::make_shared<configs::SOWordDatabase>(std::move(*w)),
                     std::make_shared<configs::SOPatternDatabase>(std::move(*p)),
                     std::make_shared<configs::SOQuotesDatabase>(std::move(*q))};
}

// A positional folder wins over --content. Ok() alone decides the exit code; warnings are printed
// either way.
int Validate(const Args& a) {
    fs::path dir = a.positional.empty() ? ContentDir(a) : fs::path(a.positional.front());
    auto report = ValidateLevelContent(dir);
    for (const auto& e : report.errors) std::fprintf(stderr, "error: %s\n", e.c_str());
    for (const auto& w : report.warnings) std::fprintf(stderr, "warning: %s\n", w.c_str());
    if (!report.Ok()) {
        std::fprintf(stderr, "levels: %zu problem(s) in %s\n", report.errors.size(), dir.c_str());
        return 1;
    }
    std::printf("ok: %d categories, %d words, %d patterns, %d default, %d daily, %d bonus levels\n", report.categories,
                report.words, report.patterns, report.defaultLevels, report.dailyLevels, report.bonusLevels);
    return 0;
}

// Serves both "generate" and "trash": the flag picks the default settings file, the generator
// class and the kind of id. Bad arguments exit with 2; content, settings or generation failures
// exit with 1. Seed and start are checked after the content has loaded, but before a level is
// made.
int Generate(const Args& a, bool trash) {
    if (a.positional.size() != 1) return Usage();
    auto n = Number(a.positional.front());
    if (!n || *n < 1 || *n > 100000) return Usage();
    auto dir = ContentDir(a);
    auto db = Load(dir);
    if (!db) return 1;
    // A --settings path is used as given, not looked up under the content folder.
    auto settingsPath = a.options.count("settings")
                            ? fs::path(a.options.at("settings"))
                            : dir / "levels" / (trash ? "trash_level_generator.json" : "level_generator.json");
    std::string error;
    auto json = configs::ReadLevelContentJson(settingsPath, &error);
    auto settings = json ? LevelGeneratorSettings::FromJson(*json, &error) : std::nullopt;
    if (!settings) {
        std::fprintf(stderr, "levels: %s: %s\n", settingsPath.c_str(), error.c_str());
        return 1;
    }
    auto patterns = std::make_shared<PatternGenerator>(db->patterns);
    auto file = std::make_shared<LevelFile>(LevelFile::InMemory());
    std::shared_ptr<LevelGenerator> generator;
    if (trash)
        generator = std::make_shared<GarbageLevelGenerator>(*settings, GarbageLevelGenerator::RowsFromJson(*json),
                                                            patterns, db->levels, db->words, file);
    else
        generator = std::make_shared<LevelGenerator>(*settings, patterns, db->levels, db->words, db->quotes, file);
    generator->SetCategoryExclusions(
        CategoryExclusions::LoadFileLogged(dir / "levels" / CategoryExclusions::kFileName));
    if (a.options.count("seed")) {
        auto seed = Number(a.options.at("seed"));
        if (!seed) return Usage();
        // Only the low 32 bits survive the cast: a seed of -1 becomes 4294967295, and 4294967296
        // becomes 0.
        generator->SetRandomSeed(static_cast<std::uint32_t>(*seed));
    }
    // By default the numbering goes on from the count of default levels: with 120 of them and N =
    // 3 the ids are built from 120, 121 and 122. --start replaces that number, but has no effect
    // on trash ids, which are random.
    long long start = static_cast<long long>(db->levels->defaultLevels.size());
    if (a.options.count("start")) {
        auto s = Number(a.options.at("start"));
        if (!s || *s < 1) return Usage();
        start = *s;
    }
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    int failed = 0;
    for (long long i = 0; i < *n; ++i) {
        auto id = trash ? NewRandomUuidText() : GeneratedLevelId(static_cast<int>(start + i));
        auto level = generator->GenerateRandomLevel(id, trash);
        if (!level) {
            // A failure still uses up its index, so the ids that follow don't shift and the array
            // holds fewer than N levels.
            ++failed;
            continue;
        }
        out.push_back(*level);
    }
    // The levels that succeeded are written even when others failed; the exit code tells the
    // caller that the array is short.
    std::cout << out.dump(2) << "\n";
    if (failed) std::fprintf(stderr, "levels: %d of %lld generations failed\n", failed, *n);
    return failed ? 1 : 0;
}

void PrintLevel(const LevelInfo& l, const char* list) {
    std::printf("%s  (%s, levelType %d, %s)\n", l.id.c_str(), list, static_cast<int>(l.levelType),
                l.isGenerated ? "generated" : "authored");
    std::printf("columns %d, on start %d, %d batch(es) of %d, chain limit %d, seed %d\n", l.columnGrid, l.wordsOnStart,
                l.wordsPlus, l.wordsPerPlus, l.maxSelectedElementsInChair, l.seedId);
    for (const auto& g : l.wordGroups)
        for (const auto& c : g.categories) {
            std::string words;
            for (const auto& w : c.words) words += (words.empty() ? "" : ", ") + w;
            std::printf("  %s: %s [%s, difficulty %s]: %s\n", g.wordGroupName.c_str(), c.name.c_str(), c.group.c_str(),
                        c.difficulty.c_str(), words.c_str());
        }
    for (const auto& s : l.seeds) {
        std::printf("seed %d:\n", s.seedId);
        // Lays the words out columnGrid to a row. max(1, ...) keeps the modulo from dividing by
        // zero; with a grid of 0 each word gets its own line.
        for (std::size_t i = 0; i < s.words.size(); ++i)
            std::printf("%s%-22s", i % static_cast<std::size_t>(std::max(1, l.columnGrid)) == 0 ? "  " : "",
                        s.words[i].c_str()),
                ((i + 1) % static_cast<std::size_t>(std::max(1, l.columnGrid)) == 0 ? std::printf("\n") : 0);
        // Ends a partly filled last row: 10 words in 4 columns leave 10 % 4 = 2, so a newline is
        // still due, while 8 words already got theirs in the loop.
        if (l.columnGrid > 0 && s.words.size() % static_cast<std::size_t>(l.columnGrid)) std::printf("\n");
    }
}

int Print(const Args& a) {
    if (a.positional.size() != 1) return Usage();
    auto db = Load(ContentDir(a));
    if (!db) return 1;
    const auto& id = a.positional.front();
    // The first match ends the command, so an id present in two lists is printed from the earlier
    // one.
    for (auto [list, name] :
         {std::pair{&db->levels->defaultLevels, "default"}, std::pair{&db->levels->dailyChallengeLevels, "daily"},
          std::pair{&db->levels->bonusLevels, "bonus"}})
        for (const auto& l : *list)
            if (l->id == id) {
                PrintLevel(*l, name);
                return 0;
            }
    std::fprintf(stderr, "levels: no authored level has the id %s\n", id.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Logging goes to stderr because the output of "generate" on stdout has to stay parseable
    // JSON.
    spdlog::set_default_logger(spdlog::stderr_color_mt("levels"));
    spdlog::set_level(spdlog::level::warn);
    if (argc < 2) return Usage();
    auto args = Parse(argc, argv);
    if (!args) return Usage();
    std::string command = argv[1];
    if (command == "validate") return Validate(*args);
    if (command == "generate") return Generate(*args, false);
    if (command == "trash") return Generate(*args, true);
    if (command == "print") return Print(*args);
    return Usage();
}
