#pragma once
// The loader's neighbour interfaces over the real services: the player save and the remote-setting providers.
#include <memory>

#include "app/config/config_providers.hpp"
#include "app/save/user.hpp"
#include "app/wiring/gameplay_signals.hpp"
#include "engine/signals/signal_bus.hpp"
#include "game/core/levels/level_loader_ports.hpp"

namespace tessaline::levels {

class UserLevelLoaderAdapter : public ILevelLoaderUser {
public:
    explicit UserLevelLoaderAdapter(std::shared_ptr<app::save::User> user) : _user(std::move(user)) {}
    bool HasLevelProgress() const override { return _user->HasLevelProgress(); }
    void SetUpAnimationPlayedState(bool value) override { _user->SetUpAnimationPlayedState(value); }
    bool IsTutorialFinished() const override { return _user->IsTutorialFinished(); }
    std::optional<std::string> LevelIdOfProgressWithTiles() const override;

private:
    std::shared_ptr<app::save::User> _user;
};

class ProviderLevelLoaderSettings : public ILevelLoaderSettings {
public:
    ProviderLevelLoaderSettings(std::shared_ptr<app::config::LevelSequenceConfigProvider> sequence,
                                std::shared_ptr<app::config::DailySettingsConfigProvider> daily,
                                std::shared_ptr<app::config::BonusLevelsSettingsConfigProvider> bonus,
                                std::shared_ptr<app::config::GeneralSettingsConfigProvider> general)
        : _sequence(std::move(sequence)), _daily(std::move(daily)), _bonus(std::move(bonus)), _general(std::move(general)) {}
    std::string DefaultLevelSequence() const override { return _sequence->GetConfigInstance().sequence; }
    std::string DailyLevelOrder() const override { return _daily->GetConfigInstance().level_order; }
    std::string BonusLevelsOrder() const override { return _bonus->GetConfigInstance().levels_order; }
    bool NewTutorial() const override { return _general->GetConfigInstance().new_tutorial; }

private:
    std::shared_ptr<app::config::LevelSequenceConfigProvider> _sequence;
    std::shared_ptr<app::config::DailySettingsConfigProvider> _daily;
    std::shared_ptr<app::config::BonusLevelsSettingsConfigProvider> _bonus;
    std::shared_ptr<app::config::GeneralSettingsConfigProvider> _general;
};

// GameplaySignal.LevelLoaded / LevelUnloaded on the signal bus.
class SignalBusLevelSignals : public ILevelSignals {
public:
    explicit SignalBusLevelSignals(std::shared_ptr<engine::signals::SignalBus> signalBus) : _signalBus(std::move(signalBus)) {}
    void LevelLoaded(const LevelInfoPtr& level) override {
        _signalBus->Fire(app::signals::GameplaySignal::LevelLoaded{level});
    }
    void LevelUnloaded() override { _signalBus->Fire<app::signals::GameplaySignal::LevelUnloaded>(); }

private:
    std::shared_ptr<engine::signals::SignalBus> _signalBus;
};

}  // namespace tessaline::levels
