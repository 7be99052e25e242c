#pragma once
// The shipped level content as the game uses it: the four databases and the generator settings read from the
// content folder, and the level generator over the level file in the data folder.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "game/core/levels/level_generator.hpp"

namespace tessaline::levels {

struct LevelContent {
    std::shared_ptr<configs::SOLevels> soLevels;
    std::shared_ptr<configs::SOWordDatabase> soWordDatabase;
    std::shared_ptr<configs::SOPatternDatabase> soPatternDatabase;
    std::shared_ptr<configs::SOQuotesDatabase> soQuotesDatabase;
    LevelGeneratorSettings generatorSettings;

    // Reads contentDir/levels/{levels, word_database, pattern_database, quotes_database, level_generator}.json;
    // nullopt and the reason when one of them cannot be used.
    static std::optional<LevelContent> Load(const std::filesystem::path& contentDir, std::string* error = nullptr);

    // The default-level generator storing its levels in the level store of dataFolder (in memory when it is empty).
    std::shared_ptr<LevelGenerator> MakeGenerator(const std::filesystem::path& dataFolder) const;
};

}  // namespace tessaline::levels
