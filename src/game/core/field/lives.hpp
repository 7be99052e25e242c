#pragma once
// Lifes: the lives of the level in play as one observable count, shared by the play field, the lives view and
// the more-lives button. A wrong chain costs one life; at 0 lives GameplaySignal.NoLivesLeft is fired.
//
// The count never goes below 0: a daily challenge whose used lives exceed its allowance starts at 0, and a
// failed turn at 0 takes nothing and only repeats the signal. Default levels keep the count in their level
// progress; a daily challenge keeps the lives used in its day record. Main loop only.
#include <memory>

#include "app/config/config_providers_fwd.hpp"
#include "app/save/user_fwd.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "engine/di/deps.hpp"
#include "engine/signals/observable.hpp"
#include "engine/signals/signal_bus.hpp"

namespace tessaline::game::field {

class Lifes {
public:
    using Dependencies =
        engine::di::Deps<engine::signals::SignalBus, app::save::User, app::config::GeneralSettingsConfigProvider,
                         app::config::BonusLevelsSettingsConfigProvider, app::config::DailySettingsConfigProvider>;

    Lifes(std::shared_ptr<engine::signals::SignalBus> signalBus, std::shared_ptr<app::save::User> user,
          std::shared_ptr<app::config::GeneralSettingsConfigProvider> generalSettings,
          std::shared_ptr<app::config::BonusLevelsSettingsConfigProvider> bonusSettings,
          std::shared_ptr<app::config::DailySettingsConfigProvider> dailySettings);
    ~Lifes();
    Lifes(const Lifes&) = delete;
    Lifes& operator=(const Lifes&) = delete;

    // Read the value or subscribe to its changes.
    const engine::signals::Observable<int>& Count() const { return _lifes; }
    engine::signals::Subscription SubscribeCount(std::function<void(const int&)> handler) {
        return _lifes.Subscribe(std::move(handler));
    }
    // Adds count lives (a negative grant never takes the count below 0).
    void GrantLifes(int count);
    void Dispose();

    // Signal handlers, public for the field and tests that drive them without a bus.
    void OnLevelLoaded(const app::signals::GameplaySignal::LevelLoaded& signal);
    void OnSaveLevelProgress(const app::signals::GameplaySignal::SaveLevelProgress& signal);
    void OnTurnProcessed(const app::signals::GameplaySignal::TurnProcessed& signal);

private:
    bool TutorialActive() const;
    void FireNoLivesLeft();

    std::shared_ptr<engine::signals::SignalBus> _signalBus;
    std::shared_ptr<app::save::User> _user;
    std::shared_ptr<app::config::GeneralSettingsConfigProvider> _generalSettingsConfigProvider;
    std::shared_ptr<app::config::BonusLevelsSettingsConfigProvider> _bonusLevelsSettingsConfigProvider;
    std::shared_ptr<app::config::DailySettingsConfigProvider> _dailySettingsConfigProvider;
    engine::signals::Observable<int> _lifes{0};
    engine::signals::Subscription _onLevelLoaded, _onSave, _onTurnProcessed;
};

}  // namespace tessaline::game::field
