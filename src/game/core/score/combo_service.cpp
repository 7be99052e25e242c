/*
 * Holds the price of the chain in progress and adds it to a stored running score once the chain
 * proves correct. Selection and broom signals overwrite the price, an incorrect selection zeroes
 * it, and the all-correct signal spends it, so the pricing has to arrive before the correct
 * signal. The type of the loaded level, read at that moment, decides which of the two running
 * scores grows.
 */
#include "game/core/score/combo_service.hpp"

#include "app/config/config_providers.hpp"
#include "app/save/user.hpp"
#include "game/core/score/score_rules.hpp"

namespace tessaline::game::score {

using app::signals::GameplaySignal;
using app::signals::ScoreComboSignals;
using levels::LevelType;

ComboService::ComboService(std::shared_ptr<engine::signals::SignalBus> signalBus, std::shared_ptr<app::save::User> user,
                           std::shared_ptr<app::config::ScoreAndComboConfigProvider> config,
                           std::shared_ptr<app::save::ILevelLoaderState> levelLoader)
    : _signalBus(std::move(signalBus)),
      _user(std::move(user)),
      _config(std::move(config)),
      _levelLoader(std::move(levelLoader)) {}

// The signal handlers capture a bare this, so they must be dropped before the object goes.
ComboService::~ComboService() { Dispose(); }

void ComboService::Initialize() {
    // Lets a repeated Initialize start afresh instead of leaving the old subscriptions beside the
    // new ones.
    Dispose();
    _onSelected = _signalBus->Subscribe<ScoreComboSignals::AllSelectedWords>(
        [this](const ScoreComboSignals::AllSelectedWords& s) {
            UpdateCurrentChainScore(static_cast<int>(s.SelectedWordPresenters.size()));
        });
    _onIncorrect = _signalBus->Subscribe<GameplaySignal::IncorrectWordSelected>([this] { _currentChainScore = 0; });
    _onAllCorrect =
        _signalBus->Subscribe<GameplaySignal::AllCorrectWordsSelected>([this] { OnAllCorrectWordsSelected(); });
    // The broom counts one word more than it collected: 2 collected words are priced as a chain of
    // 3, which is 3 x 2 x base points.
    _onBroom = _signalBus->Subscribe<GameplaySignal::ClearBroomWords>([this](const GameplaySignal::ClearBroomWords& s) {
        UpdateCurrentChainScore(static_cast<int>(s.CollectedWordsPresenters.size()) + 1);
    });
}

void ComboService::Dispose() {
    _onSelected.Unsubscribe();
    _onIncorrect.Unsubscribe();
    _onAllCorrect.Unsubscribe();
    _onBroom.Unsubscribe();
}

void ComboService::UpdateCurrentChainScore(int wordCount) {
    _currentChainScore = ChainPrice(wordCount, _config->GetConfigInstance().BasePoints());
}

void ComboService::OnAllCorrectWordsSelected() {
    if (!_user->IsTutorialFinished() || _user->IsTutorialFromSettings()) return;
    if (!_config->GetConfigInstance().Enable()) {
        _user->SetupCurrentLevelScore(0);
        _user->SetupCurrentBonusDailyScore(0);
        return;
    }
    // No pricing reached the service for this chain: keep the running score as it is.
    if (_currentChainScore == 0) return;

    auto level = _levelLoader->HasLevelLoaded() ? _levelLoader->LevelInfo() : nullptr;
    // A type that meets neither branch below stores nothing, yet the signal still fires with a
    // total of 0.
    const LevelType type = level ? level->levelType : static_cast<LevelType>(-1);
    int total = 0;
    auto& data = _user->ScoreData();
    if (type == LevelType::Default) {
        total = SaturatingAdd(data.CurrentLevelScore(), _currentChainScore);
        _user->SetupCurrentLevelScore(total);
    } else if (type == LevelType::DailyChallenge || type == LevelType::BonusLevel) {
        total = SaturatingAdd(data.CurrentBonusDailyScore(), _currentChainScore);
        _user->SetupCurrentBonusDailyScore(total);
    }
    _signalBus->Fire(ScoreComboSignals::UpdateCurrentLevelScore{total});
    // Spending the price here makes a second all-correct signal without new pricing stop at the
    // zero check instead of adding the chain twice.
    _currentChainScore = 0;
}

}  // namespace tessaline::game::score
