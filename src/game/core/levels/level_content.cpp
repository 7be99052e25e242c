/*
 * Loads the level databases and generator settings from a content folder and wires them into level
 * generators. Load gives either a complete set or nothing, and MakeGenerator hands shared pointers
 * to that set on, so several generators can work over the same databases.
 */
#include "game/core/levels/level_content.hpp"

namespace tessaline::levels {

std::optional<LevelContent> LevelContent::Load(const std::filesystem::path& contentDir, std::string* error) {
    const auto dir = contentDir / "levels";
    std::string why;
    // Each read runs only when the one before it succeeded, so why keeps the first failure and
    // settings alone tells whether all five worked.
    auto levels = configs::SOLevels::LoadFile(dir / "levels.json", &why);
    auto words = levels ? configs::SOWordDatabase::LoadFile(dir / "word_database.json", &why) : std::nullopt;
    auto patterns = words ? configs::SOPatternDatabase::LoadFile(dir / "pattern_database.json", &why) : std::nullopt;
    auto quotes = patterns ? configs::SOQuotesDatabase::LoadFile(dir / "quotes_database.json", &why) : std::nullopt;
    auto settings = quotes ? LevelGeneratorSettings::LoadFile(dir / "level_generator.json", &why) : std::nullopt;
    if (!settings) {
        if (error) *error = why;
        return std::nullopt;
    }
    LevelContent c;
    c.soLevels = std::make_shared<configs::SOLevels>(std::move(*levels));
    c.soWordDatabase = std::make_shared<configs::SOWordDatabase>(std::move(*words));
    c.soPatternDatabase = std::make_shared<configs::SOPatternDatabase>(std::move(*patterns));
    c.soQuotesDatabase = std::make_shared<configs::SOQuotesDatabase>(std::move(*quotes));
    c.generatorSettings = std::move(*settings);
    // Unlike the files above, a faulty exclusion table does not fail the load.
    c.categoryExclusions = CategoryExclusions::LoadFileLogged(dir / CategoryExclusions::kFileName);
    return c;
}

std::shared_ptr<LevelGenerator> LevelContent::MakeGenerator(const std::filesystem::path& dataFolder) const {
    auto generator = std::make_shared<LevelGenerator>(
        generatorSettings, std::make_shared<PatternGenerator>(soPatternDatabase), soLevels, soWordDatabase,
        soQuotesDatabase, std::make_shared<LevelStore>(dataFolder));
    // The constructor takes no exclusions, so code that builds a generator elsewhere from this
    // content has to make this call too.
    generator->SetCategoryExclusions(categoryExclusions);
    return generator;
}

}  // namespace tessaline::levels
