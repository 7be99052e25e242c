#pragma once
// The loader's neighbour interfaces over the real services: the player save and the remote-setting providers.
#include <memory>

#include "app/config/config_providers.hpp"
#include "app/ports/levels/level_loader_ports.hpp"
#include "app/save/user_fwd.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "engine/signals/signal_bus.hpp"

namespace tessaline::levels {

// Holds the save weakly: the save holds the loader (its ILevelLoaderState), which holds this adapter. Once the
// save is gone every question answers "nothing stored" and writes are dropped.
class UserLevelLoaderAdapter : public ILevelLoaderUser {
public:
    explicit UserLevelLoaderAdapter(const std::shared_ptr<app::save::User>& user) : _user(user) {}
    bool HasLevelProgress() const override;
    void SetUpAnimationPlayedState(bool value) override;
    bool IsTutorialFinished() const override;
    std::optional<std::string> LevelIdOfProgressWithTiles() const override;
    // Outside the tutorial: the progress of the current default level is cleared when its tiles are a finished
    // field or do not fit the words of the seed they were laid out from (logged).
    void DiscardUnfitProgress(const LevelInfo& level) override;

private:
    std::weak_ptr<app::save::User> _user;
};

class ProviderLevelLoaderSettings : public ILevelLoaderSettings {
public:
    ProviderLevelLoaderSettings(std::shared_ptr<app::config::LevelSequenceConfigProvider> sequence,
                                std::shared_ptr<app::config::DailySettingsConfigProvider> daily,
                                std::shared_ptr<app::config::BonusLevelsSettingsConfigProvider> bonus,
                                std::shared_ptr<app::config::GeneralSettingsConfigProvider> general)
        : _sequence(std::move(sequence)),
          _daily(std::move(daily)),
          _bonus(std::move(bonus)),
          _general(std::move(general)) {}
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
    explicit SignalBusLevelSignals(std::shared_ptr<engine::signals::SignalBus> signalBus)
        : _signalBus(std::move(signalBus)) {}
    void LevelLoaded(const LevelInfoPtr& level) override {
        _signalBus->Fire(app::signals::GameplaySignal::LevelLoaded{level});
    }
    void LevelUnloaded() override { _signalBus->Fire<app::signals::GameplaySignal::LevelUnloaded>(); }

private:
    std::shared_ptr<engine::signals::SignalBus> _signalBus;
};

}  // namespace tessaline::levels
