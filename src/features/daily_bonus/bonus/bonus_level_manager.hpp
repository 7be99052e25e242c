#pragma once
// The bonus-level manager in its plain form: the bonus feature is never available, so no bonus level is
// offered or completed; finished default levels are still counted in the save. It keeps the play field of the
// level being played (from GameplaySignal.OnGameFieldReady until GameplaySignal.LevelUnloaded) and hands out
// the bonus levels' analytics, for the bonus greeting.
#include <memory>
#include <optional>

#include "app/content/level_database.hpp"
#include "app/content/level_records.hpp"
#include "app/save/user.hpp"
#include "app/services/analytics/i_bonus_levels_analytics.hpp"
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
                         engine::di::Optional<app::services::analytics::IBonusLevelsAnalytics>>;
    BonusLevelManager(std::shared_ptr<app::save::User> user, std::shared_ptr<configs::SOLevels> levels,
                      std::shared_ptr<engine::signals::SignalBus> signalBus = nullptr,
                      std::shared_ptr<app::services::analytics::IBonusLevelsAnalytics> bonusLevelsAnalytics = nullptr)
        : _user(std::move(user)),
          _levels(std::move(levels)),
          _signalBus(std::move(signalBus)),
          _bonusLevelsAnalytics(std::move(bonusLevelsAnalytics)) {}

    void Initialize() override {
        if (!_signalBus) return;
        using G = app::signals::GameplaySignal;
        _fieldReady = _signalBus->Subscribe<G::OnGameFieldReady>(
            [this](const G::OnGameFieldReady& s) { _gamePlayFieldManager = s.GamePlayFieldManager; });
        _levelUnloaded = _signalBus->Subscribe<G::LevelUnloaded>([this] { _gamePlayFieldManager = nullptr; });
    }
    void Dispose() override {
        _fieldReady.reset();
        _levelUnloaded.reset();
    }

    bool IsFeatureAvailable() const { return false; }

    void OnDefaultLevelFinished() { _user->IncrementLastTimeBonusLevels(); }

    // The saved position in the bonus list; 0 when it lies outside the list.
    int NextBonusLevelIndex() const {
        const int index = _user->BonusLevelData().LevelIndex();
        const auto count = static_cast<int>(_levels->BonusLevels().size());
        return index < 0 || index >= count ? 0 : index;
    }

    void CompleteBonusLevel(const levels::LevelInfoPtr&) {}

    const engine::scene::ObjectPtr<engine::scene::Component>& GamePlayFieldManager() const {
        return _gamePlayFieldManager;
    }
    app::services::analytics::IBonusLevelsAnalytics* BonusLevelsAnalytics() const {
        return _bonusLevelsAnalytics.get();
    }

private:
    std::shared_ptr<app::save::User> _user;
    std::shared_ptr<configs::SOLevels> _levels;
    std::shared_ptr<engine::signals::SignalBus> _signalBus;
    std::shared_ptr<app::services::analytics::IBonusLevelsAnalytics> _bonusLevelsAnalytics;
    engine::scene::ObjectPtr<engine::scene::Component> _gamePlayFieldManager;
    std::optional<engine::signals::Subscription> _fieldReady, _levelUnloaded;
};

}  // namespace tessaline::features::daily_bonus
