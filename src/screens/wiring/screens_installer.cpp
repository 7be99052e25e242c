#include "screens/wiring/screens_installer.hpp"

#include "app/save/user.hpp"
#include "app/services/profile/i_player_profile_service.hpp"
#include "app/states/i_screen_flow.hpp"
#include "app/states/level_play_ports.hpp"
#include "app/states/tickable_manager.hpp"
#include "engine/di/container.hpp"
#include "engine/scene/component_registry.hpp"
#include "foundation/utils/di/component_injectors.hpp"
#include "game/core/levels/level_loader.hpp"
#include "screens/flow/force_main_menu_service.hpp"
#include "screens/flow/like_rate_us_service.hpp"
#include "screens/flow/play_timers.hpp"
#include "screens/flow/player_profile_service.hpp"
#include "screens/flow/popups_order_service.hpp"
#include "screens/flow/update_popup_service.hpp"
#include "screens/screen_components.hpp"

namespace tessaline::screens::wiring {

namespace di = engine::di;
using app::states::IScreenFlow;

namespace {

// Level time banking and minutes of play, from the start of the game to its end.
class GameClocks final : public di::IInitializable, public di::IDisposable {
public:
    using Dependencies = di::Deps<levels::ILevelLoader, app::save::User, app::states::TickableManager, IScreenFlow,
                                  app::services::profile::IPlayerProfileService>;
    GameClocks(std::shared_ptr<levels::ILevelLoader> levelLoader, std::shared_ptr<app::save::User> user,
               std::shared_ptr<app::states::TickableManager> tickableManager, std::shared_ptr<IScreenFlow> screens,
               std::shared_ptr<app::services::profile::IPlayerProfileService> profile)
        : _timeTracker(std::move(levelLoader), std::move(user), std::move(tickableManager), std::move(screens)),
          _playtime(std::move(profile), [] {}) {}

    void Initialize() override {
        _timeTracker.Start();
        _playtime.Start();
    }
    void Dispose() override {
        _timeTracker.Stop();
        _playtime.Stop();
    }

private:
    screens::TimeTracker _timeTracker;
    screens::Playtime _playtime;
};

}  // namespace

void ScreensInstaller::InstallBindings(di::Container& c) {
    c.Bind<app::services::profile::IPlayerProfileService>().To<PlayerProfileService>().AsSingle();
    c.Bind<ScreenComponentsRegistration>()
        .FromMethod([](di::InjectContext& ctx) {
            return std::make_shared<ScreenComponentsRegistration>(
                ctx.container.TryResolve<engine::scene::ComponentRegistry>(),
                ctx.container.TryResolve<foundation::utils::di::ComponentInjectors>());
        })
        .AsSingle()
        .NonLazy();
    c.Bind<ILikeRateUsService>().To<LikeRateUsService>().AsSingle();
    c.Bind<app::services::update::IUpdatePopupService>().To<UpdatePopupService>().AsSingle();
    c.Bind<di::IInitializable, di::IDisposable>().To<GameClocks>().AsSingle();
    c.Bind<app::states::IPopupOrderService, di::IDisposable>().To<PopupsOrderService>().AsSingle();
    c.Bind<ForceMainMenuService, di::IInitializable, di::IDisposable>().To<ForceMainMenuService>().AsSingle();
}

}  // namespace tessaline::screens::wiring
