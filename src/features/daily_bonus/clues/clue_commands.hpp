#pragma once
// The clue commands: one per clue type. A command is handed the field words, the combined words, one clue rule
// and the active clues, and a run turns the rule into candidate clues: success with (the rule's difficulty, the
// new clues), or failure with a reason. A candidate whose text equals an active clue's text is left out. A run
// completes before Execute returns (the localised texts are looked up synchronously).
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "features/daily_bonus/clues/clue_pool.hpp"
#include "features/daily_bonus/daily/daily_challenge_config.hpp"

namespace tessaline::game {
class IGamePlayService;
}
namespace tessaline::levels {
class ILevelLoader;
}

namespace tessaline::features::daily_bonus {

using ClueSuccess = std::function<void(const std::string& info, std::pair<ClueDifficulty, ClueVector> clues)>;
using ClueFailure = std::function<void(const std::string& info, const std::string& reason)>;

class IClueCommand {
public:
    virtual ~IClueCommand() = default;
    virtual void UpdateData(const WordsMap& fieldWords, const WordsMap& combinedWords, const ClueConfig& config,
                            const ClueList& activeClues) = 0;
    // Calls exactly one of the callbacks.
    virtual void Execute(const ClueSuccess& onSuccess, const ClueFailure& onFailed) = 0;
};

class ClueCommand : public IClueCommand {
public:
    static constexpr const char* NoPossibleCluesMessage = "No possible clues available";

    void UpdateData(const WordsMap& fieldWords, const WordsMap& combinedWords, const ClueConfig& config,
                    const ClueList& activeClues) override;
    void Execute(const ClueSuccess& onSuccess, const ClueFailure& onFailed) override;
    virtual std::string ToString() const;

    static std::string FormatWord(const std::string& word);

protected:
    // Gathers this rule's candidates into _generatedClues; a reason text when the run fails early.
    virtual std::string Gather() = 0;
    // Adds the clue unless an active clue shows the same text.
    void AddClue(std::string text, std::string key, std::shared_ptr<app::signals::PresenterList> engaged);
    bool ClueExists(const std::string& text) const;

    const WordsMap* GameFieldWords = nullptr;
    const WordsMap* CombinedWords = nullptr;
    ClueConfig Config;
    std::string LocalizedCluePattern;
    const ClueList* _activeClues = nullptr;
    ClueVector _generatedClues;
};

class CategoriesAmountCommand final : public ClueCommand {
public:
    explicit CategoriesAmountCommand(std::shared_ptr<game::IGamePlayService> gamePlayService)
        : _gamePlayService(std::move(gamePlayService)) {}

protected:
    std::string Gather() override;

private:
    std::shared_ptr<game::IGamePlayService> _gamePlayService;
};

class NearbyMatchWordsCommand final : public ClueCommand {
public:
    static constexpr float MaxMatchingWordDistance = 1.6f;
    static constexpr const char* MultipleWordsText = "words";
    static constexpr const char* SingleWordText = "word";
    explicit NearbyMatchWordsCommand(std::shared_ptr<game::IGamePlayService> gamePlayService)
        : _gamePlayService(std::move(gamePlayService)) {}
    // The singular pattern key: every "words" of the key becomes "word".
    static std::string SingularKey(const std::string& key);

protected:
    std::string Gather() override;

private:
    std::shared_ptr<game::IGamePlayService> _gamePlayService;
};

// Types 3 and 4: the category's synonym or antonym.
class SynonymousCategoryCommand : public ClueCommand {
public:
    explicit SynonymousCategoryCommand(std::shared_ptr<DailyChallengeConfig> config)
        : _dailyChallengeConfig(std::move(config)) {}

protected:
    std::string Gather() override;
    virtual std::string WordFor(const std::string& category) const {
        return _dailyChallengeConfig->GetSynonym(category);
    }
    std::shared_ptr<DailyChallengeConfig> _dailyChallengeConfig;
};

class AntonymousCategoryCommand final : public SynonymousCategoryCommand {
public:
    using SynonymousCategoryCommand::SynonymousCategoryCommand;

protected:
    std::string WordFor(const std::string& category) const override {
        return _dailyChallengeConfig->GetAntonym(category);
    }
};

class SimplestCategoryCommand final : public ClueCommand {
public:
    explicit SimplestCategoryCommand(std::shared_ptr<levels::ILevelLoader> levelLoader)
        : _levelLoader(std::move(levelLoader)) {}
    std::string ToString() const override;

protected:
    std::string Gather() override;

private:
    std::shared_ptr<levels::ILevelLoader> _levelLoader;
};

class IncompleteCategoryNameCommand final : public ClueCommand {
protected:
    std::string Gather() override;
};

class NamedCategoryCommand final : public ClueCommand {
public:
    std::string ToString() const override;

protected:
    std::string Gather() override;
};

class UnnamedCategoryCommand final : public ClueCommand {
public:
    std::string ToString() const override;

protected:
    std::string Gather() override;
};

// The type's name ("CategoriesAmount", ...).
const char* ClueTypeName(ClueType type);

// count tiles of the list in a random order (each tile drawn a fresh random number, the list sorted by it).
app::signals::PresenterList SelectRandomElements(const app::signals::PresenterList& tiles, std::size_t count);

}  // namespace tessaline::features::daily_bonus
