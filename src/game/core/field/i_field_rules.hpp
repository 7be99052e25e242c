#pragma once
// IFieldRules: the remote settings the play field and its tiles play by, read anew at every call so a fetched
// configuration applies at the next read. Main loop only.
#include <memory>

#include "app/config/remote_configs.hpp"

namespace tessaline::game::field {

class IFieldRules {
public:
    virtual ~IFieldRules() = default;

    virtual app::config::GeneralSettingsConfig GeneralSettings() const = 0;
    // The shuffle keeps the tiles' places and regroups them (remote new_shuffle_logic).
    virtual bool NewShuffleLogic() const = 0;
    // An interstitial may follow a plus-button batch (remote game_onPlus of the interstitial placements).
    virtual bool GameOnPlus() const = 0;
};

// The least form: general settings from a record the owner may edit (seen at the next read), the classic
// shuffle and no interstitial after a batch.
class FixedFieldRules : public IFieldRules {
public:
    explicit FixedFieldRules(std::shared_ptr<const app::config::GeneralSettingsConfig> settings)
        : _settings(std::move(settings)) {}
    app::config::GeneralSettingsConfig GeneralSettings() const override {
        return _settings ? *_settings : app::config::GeneralSettingsConfig{};
    }
    bool NewShuffleLogic() const override { return false; }
    bool GameOnPlus() const override { return false; }

private:
    std::shared_ptr<const app::config::GeneralSettingsConfig> _settings;
};

}  // namespace tessaline::game::field
