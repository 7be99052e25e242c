#pragma once
// The daily clue generator: a registry of one command per clue type, run over the current field to build a
// pool of candidate clues by difficulty. The registry and the rules are class-wide, set up by the one instance
// the container creates. Main loop only.
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/di/deps.hpp"
#include "engine/di/disposable.hpp"
#include "engine/di/initializable.hpp"
#include "features/daily_bonus/clues/clue_commands.hpp"
#include "features/daily_bonus/clues/clue_pool.hpp"

namespace tessaline::features::daily_bonus {

class DailyChallengeCluesGenerator : public engine::di::IInitializable, public engine::di::IDisposable {
public:
    using Dependencies = engine::di::Deps<DailyChallengeConfig, game::IGamePlayService, levels::ILevelLoader>;
    DailyChallengeCluesGenerator(std::shared_ptr<DailyChallengeConfig> config,
                                 std::shared_ptr<game::IGamePlayService> gamePlayService,
                                 std::shared_ptr<levels::ILevelLoader> levelLoader);
    ~DailyChallengeCluesGenerator() override;

    void Initialize() override {}
    void Dispose() override;

    // The new pool, or none (logged) when no rules are set.
    static std::optional<CluePool> GeneratePossibleClues(const WordsMap& fieldWords, const WordsMap& combinedWords,
                                                         const ClueList& activeClues);
    // True when some rule can still produce a clue whose text is not already active.
    static bool AddingCluesPossible(const WordsMap& fieldWords, const WordsMap& combinedWords,
                                    const ClueList& activeClues);
    // The pool summary in the log.
    static void TypeLogs(const CluePool& pool);

private:
    struct Registry {
        std::vector<std::pair<ClueType, std::unique_ptr<IClueCommand>>> commands;
        std::shared_ptr<DailyChallengeConfig> config;
        IClueCommand* Find(ClueType type) const;
    };
    static Registry& Commands();
};

}  // namespace tessaline::features::daily_bonus
