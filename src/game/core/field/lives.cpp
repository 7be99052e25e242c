/*
 * Keeps the lives of the level in play in _lifes and announces when none are left. LevelLoaded
 * sets the count from the settings or the save, depending on the level type; TurnProcessed takes
 * one away for a failed turn; SaveLevelProgress copies it into the record being saved. Daily
 * levels also note their losses in the day record, from which the count is rebuilt at the next
 * load.
 */
#include "game/core/field/lives.hpp"

#include <algorithm>
#include <string>

#include "app/config/config_providers.hpp"
#include "app/save/user.hpp"
#include "engine/core/exceptions.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"
#include "game/core/score/score_rules.hpp"

namespace tessaline::game::field {

using app::signals::GameplaySignal;
using levels::LevelType;

Lifes::Lifes(std::shared_ptr<engine::signals::SignalBus> signalBus, std::shared_ptr<app::save::User> user,
             std::shared_ptr<app::config::GeneralSettingsConfigProvider> generalSettings,
             std::shared_ptr<app::config::BonusLevelsSettingsConfigProvider> bonusSettings,
             std::shared_ptr<app::config::DailySettingsConfigProvider> dailySettings)
    : _signalBus(std::move(signalBus)),
      _user(std::move(user)),
      _generalSettingsConfigProvider(std::move(generalSettings)),
      _bonusLevelsSettingsConfigProvider(std::move(bonusSettings)),
      _dailySettingsConfigProvider(std::move(dailySettings)) {
    _onLevelLoaded = _signalBus->Subscribe<GameplaySignal::LevelLoaded>(
        [this](const GameplaySignal::LevelLoaded& s) { OnLevelLoaded(s); });
    _onSave = _signalBus->Subscribe<GameplaySignal::SaveLevelProgress>(
        [this](const GameplaySignal::SaveLevelProgress& s) { OnSaveLevelProgress(s); });
    _onTurnProcessed = _signalBus->Subscribe<GameplaySignal::TurnProcessed>(
        [this](const GameplaySignal::TurnProcessed& s) { OnTurnProcessed(s); });
}

Lifes::~Lifes() { Dispose(); }

// The handlers capture this, so they have to be gone before the object is; the destructor calls
// this again after an explicit Dispose.
void Lifes::Dispose() {
    _onLevelLoaded.Unsubscribe();
    _onSave.Unsubscribe();
    _onTurnProcessed.Unsubscribe();
}

bool Lifes::TutorialActive() const { return !_user->IsTutorialFinished() || _user->IsTutorialFromSettings(); }

void Lifes::FireNoLivesLeft() { _signalBus->Fire(GameplaySignal::NoLivesLeft{}); }

// A negative count takes lives away but stops at 0: 2 lives and -5 leave 0. NoLivesLeft is not
// fired here.
void Lifes::GrantLifes(int count) { _lifes.SetValue(std::max(0, score::SaturatingAdd(_lifes.Value(), count))); }

void Lifes::OnLevelLoaded(const GameplaySignal::LevelLoaded& signal) {
    if (!signal.LevelInfo) {
        foundation::logging::LogError(foundation::logging::LogManager::GetLogger("Lifes"),
                                      "Level loaded without a level record; lives unchanged");
        return;
    }
    const LevelType type = signal.LevelInfo->levelType;
    switch (type) {
        case LevelType::BonusLevel:
            _lifes.SetValue(std::max(0, _bonusLevelsSettingsConfigProvider->GetConfigInstance().MistakesLimit()));
            return;
        case LevelType::DailyChallenge: {
            int lives = _dailySettingsConfigProvider->GetConfigInstance().Lifes();
            // The record holds lives used, not lives left: an allowance of 3 with 1 used gives 2.
            // Without a record the full allowance applies.
            if (auto* day = _user->DailyChallengeData().GetLastSave()) lives -= day->Lifes();
            // More lives used than the day allows (the allowance was lowered remotely): none left.
            _lifes.SetValue(std::max(0, lives));
            if (_lifes.Value() == 0) FireNoLivesLeft();
            return;
        }
        case LevelType::Default: {
            int lives = 0;
            auto progress = _user->HasLevelProgress() ? _user->LevelProgress() : nullptr;
            // Saved lives count only when the progress also holds words data; otherwise the level
            // starts with the configured number.
            if (progress && progress->WordsData().has_value())
                lives = progress->Lives();
            else
                lives = _generalSettingsConfigProvider->GetConfigInstance().LifeCount();
            _lifes.SetValue(std::max(0, lives));
            if (_lifes.Value() == 0 && !TutorialActive()) FireNoLivesLeft();
            return;
        }
    }
    throw engine::NotImplementedException(std::string(levels::ToString(type)) + " level is not implemented!");
}

void Lifes::OnSaveLevelProgress(const GameplaySignal::SaveLevelProgress& signal) {
    if (signal.LevelProgress) signal.LevelProgress->SetLives(_lifes.Value());
}

void Lifes::OnTurnProcessed(const GameplaySignal::TurnProcessed& signal) {
    // A failed turn at 0 lives costs nothing more, neither in the count nor in the day record.
    if (!signal.IsTurnSuccessful && _lifes.Value() > 0) {
        if (signal.LevelType == LevelType::DailyChallenge) {
            // The loss is saved at once, since loading the day again subtracts what the record
            // holds. Without a record only the count drops.
            if (auto* day = _user->DailyChallengeData().GetLastSave()) {
                day->SetLifes();
                _user->SaveDailyChallengeData();
            }
        }
        _lifes.SetValue(_lifes.Value() - 1);
    }
    // Checked after every turn, successful or not, so NoLivesLeft is repeated for each turn
    // processed while the count is 0.
    if (_lifes.Value() <= 0) FireNoLivesLeft();
}

}  // namespace tessaline::game::field
