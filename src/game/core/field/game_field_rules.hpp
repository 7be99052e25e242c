/*
 * Answers the field's questions about settings by fetching the current config from one of three
 * providers and returning the whole of it or a single flag. Since nothing is cached, a caller that
 * needs one steady answer has to keep it, as GamePlayFieldManager does with the control logic
 * flag.
 */
#pragma once
// GameFieldRules: the field's rules over the remote settings providers (general settings, shuffle,
// interstitial placements), read anew at every call. Main loop only.
#include <memory>

#include "app/config/config_providers.hpp"
#include "engine/di/deps.hpp"
#include "game/core/field/i_field_rules.hpp"

namespace tessaline::game::field {

class GameFieldRules : public IFieldRules {
public:
    using Dependencies =
        engine::di::Deps<app::config::GeneralSettingsConfigProvider, app::config::ShuffleConfigProvider,
                         app::config::InterPlacementConfigProvider>;
    // The providers are dereferenced in the getters without a check, so none of them may be null.
    GameFieldRules(std::shared_ptr<app::config::GeneralSettingsConfigProvider> general,
                   std::shared_ptr<app::config::ShuffleConfigProvider> shuffle,
                   std::shared_ptr<app::config::InterPlacementConfigProvider> interPlacement)
        : _general(std::move(general)), _shuffle(std::move(shuffle)), _interPlacement(std::move(interPlacement)) {}

    // Returned by value, so what the caller holds stays unchanged when the provider later hands
    // out another config.
    app::config::GeneralSettingsConfig GeneralSettings() const override { return _general->GetConfigInstance(); }
    bool NewShuffleLogic() const override { return _shuffle->GetConfigInstance().NewShuffleLogic(); }
    bool GameOnPlus() const override { return _interPlacement->GetConfigInstance().GameOnPlus(); }

private:
    std::shared_ptr<app::config::GeneralSettingsConfigProvider> _general;
    std::shared_ptr<app::config::ShuffleConfigProvider> _shuffle;
    std::shared_ptr<app::config::InterPlacementConfigProvider> _interPlacement;
};

}  // namespace tessaline::game::field
