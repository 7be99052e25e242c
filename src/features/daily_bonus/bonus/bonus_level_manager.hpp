#pragma once
// The bonus-level manager in its plain form: the bonus feature is never available, so no bonus level is
// offered or completed; finished default levels are still counted in the save. It keeps the quotes whose
// tiles are on the field of the level last loaded, and the play field of the level being played (from
// GameplaySignal.OnGameFieldReady until GameplaySignal.LevelUnloaded), and hands out the bonus levels'
// analytics, for the bonus greeting.
#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "app/content/level_database.hpp"
#include "app/content/level_records.hpp"
#include "app/save/user.hpp"
#include "app/ports/analytics/i_bonus_levels_analytics.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "engine/di/deps.hpp"
#include "engine/di/disposable.hpp"
#include "engine/di/initializable.hpp"
#include "engine/scene/object_ptr.hpp"
#include "engine/signals/signal_bus.hpp"
#include "engine/signals/subscription.hpp"

namespace tessaline::features::daily_bonus {

class BonusLevelManager : public engine::di::IInitializable, public engine::di::IDisposable {
public:
    using Dependencies =
        engine::di::Deps<app::save::User, configs::SOLevels, engine::di::Optional<engine::signals::SignalBus>,
                         engine::di::Optional<app::ports::analytics::IBonusLevelsAnalytics>>;
    BonusLevelManager(std::shared_ptr<app::save::User> user, std::shared_ptr<configs::SOLevels> levels,
                      std::shared_ptr<engine::signals::SignalBus> signalBus = nullptr,
                      std::shared_ptr<app::ports::analytics::IBonusLevelsAnalytics> bonusLevelsAnalytics = nullptr)
        : _user(std::move(user)),
          _levels(std::move(levels)),
          _signalBus(std::move(signalBus)),
          _bonusLevelsAnalytics(std::move(bonusLevelsAnalytics)) {}

    // A new level starts without active quotes; its quote tiles report theirs while the field is built.
    void Initialize() override {
        if (!_signalBus) return;
        using G = app::signals::GameplaySignal;
        _levelLoaded =
            _signalBus->Subscribe<G::LevelLoaded>([this](const G::LevelLoaded&) { _activeQuoteIDs.clear(); });
        _fieldReady = _signalBus->Subscribe<G::OnGameFieldReady>(
            [this](const G::OnGameFieldReady& s) { _gamePlayFieldManager = s.GamePlayFieldManager; });
        _levelUnloaded = _signalBus->Subscribe<G::LevelUnloaded>([this] { _gamePlayFieldManager = nullptr; });
    }
    void Dispose() override {
        _levelLoaded.reset();
        _fieldReady.reset();
        _levelUnloaded.reset();
    }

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

    const engine::scene::ObjectPtr<engine::scene::Component>& GamePlayFieldManager() const {
        return _gamePlayFieldManager;
    }
    app::ports::analytics::IBonusLevelsAnalytics* BonusLevelsAnalytics() const { return _bonusLevelsAnalytics.get(); }

private:
    std::shared_ptr<app::save::User> _user;
    std::shared_ptr<configs::SOLevels> _levels;
    std::shared_ptr<engine::signals::SignalBus> _signalBus;
    std::shared_ptr<app::ports::analytics::IBonusLevelsAnalytics> _bonusLevelsAnalytics;
    engine::scene::ObjectPtr<engine::scene::Component> _gamePlayFieldManager;
    std::optional<engine::signals::Subscription> _levelLoaded, _fieldReady, _levelUnloaded;
    std::vector<int> _activeQuoteIDs;
};

}  // namespace tessaline::features::daily_bonus
