#pragma once
// ScoreService: the best chain multiplier of the level in play and, on each completed level, the player's
// bests of today, this week, this month and all time, with flags telling which of them the level beat.
//
// The flags are set by a completion and cleared by the next level load outside the tutorial. Period queries
// answer {false, 0} when no entry covers today. Main loop only.
#include <memory>

#include "app/config/config_providers_fwd.hpp"
#include "app/content/presentation_configs.hpp"
#include "app/save/user.hpp"
#include "app/ports/score/i_score_service.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "engine/di/deps.hpp"
#include "engine/signals/signal_bus.hpp"
#include "game/core/score/score_rules.hpp"
#include "platform/time/i_clock.hpp"

namespace tessaline::game::score {

class ScoreService final : public app::ports::score::IScoreService {
public:
    using ScoreViewData = app::ports::score::ScoreViewData;
    using Dependencies = engine::di::Deps<app::save::User, engine::signals::SignalBus, app::content::ComboSettings,
                                          app::config::ScoreAndComboConfigProvider, platform::time::IClock>;

    ScoreService(std::shared_ptr<app::save::User> user, std::shared_ptr<engine::signals::SignalBus> signalBus,
                 std::shared_ptr<app::content::ComboSettings> comboSettings,
                 std::shared_ptr<app::config::ScoreAndComboConfigProvider> config,
                 std::shared_ptr<platform::time::IClock> clock);
    ~ScoreService() override;

    void Initialize() override;
    void Dispose();

    app::save::ScoreData& ScoreData() override { return _user->ScoreData(); }
    int ScoreValue() override;
    int ComboMultiplier() override;
    ScoreViewData TodayScore() override;
    ScoreViewData WeeklyScore() override;
    ScoreViewData MonthlyScore() override;
    ScoreViewData AllTimeScore() override;

    levels::LevelType RememberedLevelType() const { return _levelType; }

private:
    void OnLevelLoaded(const app::signals::GameplaySignal::LevelLoaded& signal);
    void OnAllCorrectWordsSelected(const app::signals::GameplaySignal::AllCorrectWordsSelected& signal);
    void OnIncorrectWordSelected() { _comboMultiplayer = 0; }
    void OnLevelCompleted();
    bool TutorialActive() const;

    std::shared_ptr<app::save::User> _user;
    std::shared_ptr<engine::signals::SignalBus> _signalBus;
    std::shared_ptr<app::content::ComboSettings> _comboSettings;
    std::shared_ptr<app::config::ScoreAndComboConfigProvider> _config;
    std::shared_ptr<platform::time::IClock> _clock;

    bool _todayNewState = false;
    bool _weeklyNewState = false;
    bool _monthlyNewState = false;
    bool _allTimeNewState = false;
    int _comboMultiplayer = 0;
    levels::LevelType _levelType = levels::LevelType::Default;

    engine::signals::Subscription _onCompleted, _onLoaded, _onIncorrect, _onAllCorrect;
};

}  // namespace tessaline::game::score
