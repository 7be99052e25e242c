#pragma once
// The bonus-level manager in its plain form: the bonus feature is never available, so no bonus level is
// offered or completed; finished default levels are still counted in the save. It keeps the quotes whose
// tiles are on the field of the level last loaded.
#include <algorithm>
#include <memory>
#include <vector>

#include "app/content/level_database.hpp"
#include "app/save/user.hpp"
#include "engine/di/deps.hpp"
#include "engine/di/disposable.hpp"
#include "engine/di/initializable.hpp"
#include "app/content/level_records.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "engine/signals/signal_bus.hpp"

namespace tessaline::features::daily_bonus {

class BonusLevelManager : public engine::di::IInitializable, public engine::di::IDisposable {
public:
    using Dependencies =
        engine::di::Deps<app::save::User, configs::SOLevels, engine::di::Optional<engine::signals::SignalBus>>;
    BonusLevelManager(std::shared_ptr<app::save::User> user, std::shared_ptr<configs::SOLevels> levels,
                      std::shared_ptr<engine::signals::SignalBus> signalBus)
        : _user(std::move(user)), _levels(std::move(levels)), _signalBus(std::move(signalBus)) {}

    // A new level starts without active quotes; its quote tiles report theirs while the field is built.
    void Initialize() override {
        if (_signalBus)
            _levelLoaded = _signalBus->Subscribe<app::signals::GameplaySignal::LevelLoaded>(
                [this](const app::signals::GameplaySignal::LevelLoaded&) { _activeQuoteIDs.clear(); });
    }
    void Dispose() override { _levelLoaded = {}; }

    // Adds the quote id to the active quotes of the current level unless present.
    void UpdateActiveQuoteIDs(int quoteId) {
        if (std::find(_activeQuoteIDs.begin(), _activeQuoteIDs.end(), quoteId) == _activeQuoteIDs.end())
            _activeQuoteIDs.push_back(quoteId);
    }
    const std::vector<int>& ActiveQuoteIDs() const { return _activeQuoteIDs; }

    bool IsFeatureAvailable() const { return false; }

    void OnDefaultLevelFinished() { _user->IncrementLastTimeBonusLevels(); }

    // The saved position in the bonus list; 0 when it lies outside the list.
    int NextBonusLevelIndex() const {
        const int index = _user->BonusLevelData().LevelIndex();
        const auto count = static_cast<int>(_levels->BonusLevels().size());
        return index < 0 || index >= count ? 0 : index;
    }

    void CompleteBonusLevel(const levels::LevelInfoPtr&) {}

    // A bonus level left unfinished counts as passed and its record is cleared; a stored failed bonus level is
    // cleared; the restart flag is cleared. The plain manager sends no bonus reports.
    void UpdateUnfinishedData() {
        auto& data = _user->BonusLevelData();
        if (data.IsUnfinishedPlayDataExists()) {
            _user->IncrementBonusLevelProgress();
            _user->ResetBonusLevelAnalyticsData();
        }
        if (data.FailedData().levelWasFailed) _user->ResetBonusLevelFailedFlag();
        _user->ResetBonusLevelRestartFlag();
    }

private:
    std::shared_ptr<app::save::User> _user;
    std::shared_ptr<configs::SOLevels> _levels;
    std::shared_ptr<engine::signals::SignalBus> _signalBus;
    engine::signals::Subscription _levelLoaded;
    std::vector<int> _activeQuoteIDs;
};

}  // namespace tessaline::features::daily_bonus
