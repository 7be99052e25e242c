#pragma once
// The game's ads front: banner and ad requests of the level loader, the states and the screens. Bound under
// its class and the lifecycle contracts, single. Main thread only.
#include <memory>

#include "app/levels/i_level_loader.hpp"
#include "app/save/user.hpp"
#include "engine/di/disposable.hpp"
#include "engine/di/initializable.hpp"

namespace tessaline::app::services::ads {

class AdsServiceDecorator : public engine::di::IInitializable, public engine::di::IDisposable {
public:
    ~AdsServiceDecorator() override = default;

    // Keeps the player save and the level loader; applies the purchase state and the remote ad settings.
    virtual void Init(std::shared_ptr<save::User> user,
                      std::shared_ptr<levels::ILevelLoader> levelLoader) = 0;
    // Shows the banner unless ads were removed.
    virtual void ShowBanner() = 0;
};

}  // namespace tessaline::app::services::ads
