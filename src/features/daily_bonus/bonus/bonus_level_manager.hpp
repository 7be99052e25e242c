#pragma once
// The bonus-level manager in its plain form: the bonus feature is never available, so no bonus level is
// offered or completed; finished default levels are still counted in the save.
#include <memory>

#include "app/content/level_database.hpp"
#include "app/save/user.hpp"
#include "engine/di/deps.hpp"
#include "engine/di/disposable.hpp"
#include "engine/di/initializable.hpp"
#include "app/content/level_records.hpp"

namespace tessaline::features::daily_bonus {

class BonusLevelManager : public engine::di::IInitializable, public engine::di::IDisposable {
public:
    using Dependencies = engine::di::Deps<app::save::User, configs::SOLevels>;
    BonusLevelManager(std::shared_ptr<app::save::User> user, std::shared_ptr<configs::SOLevels> levels)
        : _user(std::move(user)), _levels(std::move(levels)) {}

    void Initialize() override {}
    void Dispose() override {}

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
};

}  // namespace tessaline::features::daily_bonus
