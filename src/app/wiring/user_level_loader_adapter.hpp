/*
 * Lets a level loader query and update the player save through the narrow ILevelLoaderUser
 * interface, forwarding each call to the save except the one for a level in progress with tiles.
 */
#pragma once
// The player save as the level loader sees it.
#include <memory>
#include <optional>
#include <string>

#include "app/save/user.hpp"
#include "engine/di/deps.hpp"
#include "game/core/levels/level_loader_ports.hpp"

namespace tessaline::app::wiring {

class UserLevelLoaderAdapter : public levels::ILevelLoaderUser {
public:
    using Dependencies = engine::di::Deps<save::User>;
    explicit UserLevelLoaderAdapter(std::shared_ptr<save::User> user) : _user(std::move(user)) {}
    bool HasLevelProgress() const override { return _user->HasLevelProgress(); }
    void SetUpAnimationPlayedState(bool value) override { _user->SetUpAnimationPlayedState(value); }
    bool IsTutorialFinished() const override { return _user->IsTutorialFinished(); }
    // Empty even while HasLevelProgress returns true, so callers must handle progress without an
    // id.
    std::optional<std::string> LevelIdOfProgressWithTiles() const override { return std::nullopt; }

private:
    std::shared_ptr<save::User> _user;
};

}  // namespace tessaline::app::wiring
