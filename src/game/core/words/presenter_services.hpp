#pragma once
// What a word tile needs from the rest of the game, handed over by the play field before Initialize.
// Every member may be left empty; an empty member reads as "off" (no tutorial, no settings, no sound).
#include <functional>
#include <memory>
#include <string>

#include "app/config/remote_configs.hpp"
#include "app/content/presentation_configs.hpp"
#include "engine/signals/signal_bus.hpp"

namespace tessaline::game {

struct PresenterServices {
    std::shared_ptr<engine::signals::SignalBus> SignalBus;
    std::shared_ptr<const app::content::GameplayWordConfig> GameplayWordConfig;
    // The live general settings (read anew at each use).
    std::function<app::config::GeneralSettingsConfig()> GeneralSettingsConfig;
    // The first tutorial is not finished or was restarted from the settings.
    std::function<bool()> IsTutorialActive;
    // The player's one-time celebration flag ("animation_played").
    std::function<bool()> AnimationPlayed;
    std::function<void(bool)> SetUpAnimationPlayedState;
    // Icon of a category (sprite name); WordsGroupIconSettingsConfig.GetGroupIcon in the game.
    std::function<std::string(const std::string& category)> GetGroupIcon;
    // Plays a sound effect by id at a volume; an unknown id must be logged, never thrown.
    std::function<void(const std::string& clipId, float volume)> PlaySfx;
    // Text of a "WordDatabase" entry (key in lower case); empty: the label shows the key itself.
    std::function<std::string(const std::string& key)> LocalizeWord;

    bool NewControlLogic() const {
        return GeneralSettingsConfig && GeneralSettingsConfig().new_control_logic;
    }
    bool GameField() const { return GeneralSettingsConfig && GeneralSettingsConfig().game_field; }
    bool TutorialActive() const { return IsTutorialActive && IsTutorialActive(); }
};

}  // namespace tessaline::game
