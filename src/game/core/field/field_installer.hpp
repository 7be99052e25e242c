#pragma once
// FieldInstaller: the play field's collaborators in the running game: its save over the player save, its
// rules over the remote settings, the tutorial state of the player save, the game's features (screens,
// haptics, the plus interstitial's gate) and silent tiles without category icons. The field's other services
// (signal bus, gameplay service, plus-button rules, lives, boosters, tile colours) are bound by their own installers.
#include "engine/di/installer.hpp"

namespace tessaline::game::field {

class FieldInstaller : public engine::di::Installer {
public:
    void InstallBindings(engine::di::Container& container) override;
};

}  // namespace tessaline::game::field
