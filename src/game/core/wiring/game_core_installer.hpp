#pragma once
// GameCoreInstaller: the game's core in the running game. The shipped level content (level lists and word,
// pattern and quote databases, one set for every reader), the level, pattern and trash-level generators and
// the level loader over the player save (its banner goes to the ads front); the rules of play (score, combo,
// indicator, lives made at start, boosters, plus button), the play field's collaborators (FieldInstaller)
// and the one gameplay service.
#include <filesystem>
#include <optional>

#include <string_view>

#include "engine/di/installer.hpp"

namespace tessaline::engine::signals {
class SignalDeclarations;
}  // namespace tessaline::engine::signals

namespace tessaline::game::wiring {

class GameCoreInstaller : public engine::di::Installer {
public:
    // `dataDir`: where the generator writes "Levels.json"; none: nothing is written.
    GameCoreInstaller(std::filesystem::path contentRoot, std::optional<std::filesystem::path> dataDir)
        : _contentRoot(std::move(contentRoot)), _dataDir(std::move(dataDir)) {}
    void InstallBindings(engine::di::Container& container) override;
    // The signals this layer owns, under `installer` (InstallBindings declares them into the container's
    // registry; a context built without the installer declares them itself).
    static void DeclareSignals(engine::signals::SignalDeclarations& declarations, std::string_view installer);

private:
    std::filesystem::path _contentRoot;
    std::optional<std::filesystem::path> _dataDir;
};

}  // namespace tessaline::game::wiring
