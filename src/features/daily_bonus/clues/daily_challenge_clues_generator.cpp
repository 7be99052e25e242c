/*
 * Runs the configured clue rules over the current words, either to collect all candidates in a
 * pool or just to learn whether one exists. The constructor fills a static registry that both
 * static entry points read, so an instance must have been built before they are of use. For each
 * rule they find the command of its type, hand it the data with UpdateData and then call Execute,
 * whose callbacks write into locals of the caller. The rules' order in the config, not the
 * registration order, decides the order of the results.
 */
#include "features/daily_bonus/clues/daily_challenge_clues_generator.hpp"

#include <fmt/format.h>

#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"

namespace tessaline::features::daily_bonus {

namespace {
auto Log() { return foundation::logging::LogManager::GetLogger<DailyChallengeCluesGenerator>(); }
}  // namespace

// Created on first use and shared by the whole class. It outlives the instances: Dispose empties
// it, the destructor does not.
DailyChallengeCluesGenerator::Registry& DailyChallengeCluesGenerator::Commands() {
    static Registry registry;
    return registry;
}

// Returns a borrowed pointer, valid until the registry is cleared by Dispose or by the next
// construction; null when the type has no command.
IClueCommand* DailyChallengeCluesGenerator::Registry::Find(ClueType type) const {
    for (const auto& [t, command] : commands)
        if (t == type) return command.get();
    return nullptr;
}

DailyChallengeCluesGenerator::DailyChallengeCluesGenerator(std::shared_ptr<DailyChallengeConfig> config,
                                                           std::shared_ptr<game::IGamePlayService> gamePlayService,
                                                           std::shared_ptr<levels::ILevelLoader> levelLoader) {
    auto& registry = Commands();
    registry.config = config;
    // A later instance replaces the commands of an earlier one. Without the clear, Find would keep
    // returning the old commands, since it stops at the first match.
    registry.commands.clear();
    registry.commands.emplace_back(ClueType::BelongToCategoryWithName, std::make_unique<NamedCategoryCommand>());
    registry.commands.emplace_back(ClueType::BelongToCategoryWithoutName, std::make_unique<UnnamedCategoryCommand>());
    registry.commands.emplace_back(ClueType::CategoriesAmount,
                                   std::make_unique<CategoriesAmountCommand>(gamePlayService));
    registry.commands.emplace_back(ClueType::IncompleteCategoryName, std::make_unique<IncompleteCategoryNameCommand>());
    registry.commands.emplace_back(ClueType::NearbyMatchWordsAmount,
                                   std::make_unique<NearbyMatchWordsCommand>(gamePlayService));
    registry.commands.emplace_back(ClueType::SimplestCategory, std::make_unique<SimplestCategoryCommand>(levelLoader));
    registry.commands.emplace_back(ClueType::AntonymousCategory, std::make_unique<AntonymousCategoryCommand>(config));
    registry.commands.emplace_back(ClueType::SynonymousCategory, std::make_unique<SynonymousCategoryCommand>(config));
}

DailyChallengeCluesGenerator::~DailyChallengeCluesGenerator() = default;

// From here until the next construction GeneratePossibleClues returns nullopt and
// AddingCluesPossible returns false, because both test the config first.
void DailyChallengeCluesGenerator::Dispose() {
    Commands().commands.clear();
    Commands().config.reset();
}

std::optional<CluePool> DailyChallengeCluesGenerator::GeneratePossibleClues(const WordsMap& fieldWords,
                                                                            const WordsMap& combinedWords,
                                                                            const ClueList& activeClues) {
    const auto& registry = Commands();
    if (!registry.config) {
        foundation::logging::LogError(Log(), "No clues config found! Please resolve this");
        return std::nullopt;
    }
    CluePool pool;
    for (const auto& rule : registry.config->configs) {
        IClueCommand* command = registry.Find(rule.clueType);
        // A rule whose type has no registered command is passed over and the remaining rules still
        // run.
        if (!command) continue;
        // Must come before Execute for each rule: commands are kept per type, so two rules of one
        // type reuse the same object and differ only in the data set here.
        command->UpdateData(fieldWords, combinedWords, rule, activeClues);
        command->Execute(
            [&pool](const std::string&, std::pair<ClueDifficulty, ClueVector> clues) {
                // Rules of equal difficulty are merged. If three rules give 2 clues of difficulty
                // A, 3 of B and 1 of A, the pool ends with two entries of 3 clues each.
                pool.Add(clues.first, std::move(clues.second));
            },
            [](const std::string&, const std::string&) {});
    }
    TypeLogs(pool);
    // When every rule fails the result is a pool without entries, not nullopt; nullopt stands only
    // for the absent config.
    return pool;
}

bool DailyChallengeCluesGenerator::AddingCluesPossible(const WordsMap& fieldWords, const WordsMap& combinedWords,
                                                       const ClueList& activeClues) {
    const auto& registry = Commands();
    if (!registry.config) return false;
    bool possible = false;
    for (const auto& rule : registry.config->configs) {
        // One success settles the answer, so later rules are not run and cannot reset the flag
        // through their failure callback.
        if (possible) break;
        IClueCommand* command = registry.Find(rule.clueType);
        if (!command) continue;
        command->UpdateData(fieldWords, combinedWords, rule, activeClues);
        command->Execute([&possible](const std::string&, std::pair<ClueDifficulty, ClueVector>) { possible = true; },
                         [&possible](const std::string&, const std::string&) { possible = false; });
    }
    return possible;
}

// Regroups the pool from difficulty to clue type, with types in the order they first appear. The
// groups hold raw pointers, which is sound because the pool keeps the clues alive for the whole
// call. Each clue in the pool must be non-null, as it is dereferenced unchecked.
void DailyChallengeCluesGenerator::TypeLogs(const CluePool& pool) {
    auto log = Log();
    foundation::logging::LogDebug(log,
                                  "Generated {0} clues in total! Details below:", static_cast<int>(pool.ClueCount()));
    std::vector<std::pair<ClueType, std::vector<const app::signals::DailyChallengeClue*>>> byType;
    for (const auto& [difficulty, clues] : pool.Entries()) {
        for (const auto& clue : clues) {
            auto it =
                std::find_if(byType.begin(), byType.end(), [&](const auto& e) { return e.first == clue->ClueType; });
            if (it == byType.end()) it = byType.insert(byType.end(), {clue->ClueType, {}});
            it->second.push_back(clue.get());
        }
    }
    std::string details;
    for (const auto& [type, clues] : byType) {
        details += fmt::format("{0} has {1} clues:\n", ClueTypeName(type), clues.size());
        for (const auto* clue : clues) details += clue->ClueText + "\n";
    }
    foundation::logging::LogDebug(log, details);
}

}  // namespace tessaline::features::daily_bonus
