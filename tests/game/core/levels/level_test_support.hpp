/*
 * Gives level tests the shipped content and a scratch folder on disk. The content is parsed on
 * first use and then served from one shared object, so the JSON files are read once per test
 * process. Folders last exactly as long as the object that made them, so a test must keep that
 * object alive while it uses the path.
 */
#pragma once
// Shared set-up of the level tests: the shipped databases and a fresh data folder per test.
#include <atomic>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "app/content/level_database.hpp"
#include "app/content/pattern_database.hpp"
#include "app/content/quote_database.hpp"
#include "app/content/word_database.hpp"
#include "game/core/levels/level_generator.hpp"
#include "tessaline_source_dir.hpp"

namespace tessaline::levels::test {

inline std::filesystem::path ShippedContent() { return std::filesystem::path(TESSALINE_SOURCE_DIR) / "content"; }

class TempFolder {
public:
    TempFolder() {
        static std::atomic<int> n{0};
        // Process id, a running counter and a random number together keep names apart between
        // parallel test processes, between folders of one process, and from leftovers of an
        // earlier run that had the same process id.
        _path = std::filesystem::temp_directory_path() /
                ("tessaline-levels-" + std::to_string(::getpid()) + "-" + std::to_string(n++) + "-" +
                 std::to_string(std::random_device{}()));
        std::filesystem::create_directories(_path);
    }
    ~TempFolder() {
        // The error_code overload reports a failed removal without throwing, which matters because
        // an exception leaving a destructor would end the test run.
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};

struct Shipped {
    std::shared_ptr<configs::SOLevels> levels;
    std::shared_ptr<configs::SOWordDatabase> words;
    std::shared_ptr<configs::SOPatternDatabase> patterns;
    std::shared_ptr<configs::SOQuotesDatabase> quotes;
    LevelGeneratorSettings generator;
    LevelGeneratorSettings bonusGenerator;

    static const Shipped& Get() {
        // The holder is const, but its pointers lead to mutable objects: a test that edits a
        // database through them changes it for later tests in the process.
        static const Shipped s = [] {
            Shipped x;
            auto dir = ShippedContent() / "levels";
            std::string e;
            x.levels = std::make_shared<configs::SOLevels>(*configs::SOLevels::LoadFile(dir / "levels.json", &e));
            x.words = std::make_shared<configs::SOWordDatabase>(
                *configs::SOWordDatabase::LoadFile(dir / "word_database.json", &e));
            x.patterns = std::make_shared<configs::SOPatternDatabase>(
                *configs::SOPatternDatabase::LoadFile(dir / "pattern_database.json", &e));
            x.quotes = std::make_shared<configs::SOQuotesDatabase>(
                *configs::SOQuotesDatabase::LoadFile(dir / "quotes_database.json", &e));
            x.generator = *LevelGeneratorSettings::LoadFile(dir / "level_generator.json", &e);
            x.bonusGenerator = *LevelGeneratorSettings::LoadFile(dir / "bonus_level_generator.json", &e);
            return x;
        }();
        return s;
    }
};

}  // namespace tessaline::levels::test
