#pragma once
// The game's ads front. Least form until the ads subsystem exists: it keeps the player save and the level
// loader and counts banner requests; no ad is shown.
#include <memory>

#include "app/save/user.hpp"
#include "engine/di/disposable.hpp"
#include "engine/di/initializable.hpp"
#include "game/core/levels/level_loader.hpp"

namespace tessaline::services::ads {

class AdsServiceDecorator : public engine::di::IInitializable, public engine::di::IDisposable {
public:
    void Initialize() override {}
    void Dispose() override {}
    virtual ~AdsServiceDecorator() = default;

    virtual void Init(std::shared_ptr<app::save::User> user, std::shared_ptr<levels::ILevelLoader> levelLoader) {
        _user = std::move(user);
        _levelLoader = std::move(levelLoader);
        initialized = true;
    }
    virtual void ShowBanner() { ++bannerRequests; }

    bool initialized = false;
    int bannerRequests = 0;

private:
    std::shared_ptr<app::save::User> _user;
    std::shared_ptr<levels::ILevelLoader> _levelLoader;
};

}  // namespace tessaline::services::ads
