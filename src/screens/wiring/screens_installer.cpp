/*
 * Registers the screens layer with the dependency container. InstallBindings declares the settings
 * signals first, then registers the screen classes and binds the services behind them, handing the
 * component registries over along the way. GameClocks is local to this code and is reached only
 * through its lifetime interfaces: Initialize starts the level time tracker and the playtime
 * counter, and Dispose stops both.
 */
#include "screens/wiring/screens_installer.hpp"

#include "app/content/ui_screens.hpp"
#include "screens/dialogs/notice_dialogs.hpp"
#include "screens/dialogs/pause_dialog.hpp"
#include "screens/dialogs/rate_us_dialogs.hpp"
#include "screens/dialogs/tutorial_bonus_level.hpp"
#include "screens/dialogs/tutorial_dialog.hpp"
#include "screens/dialogs/tutorial_garbage_dialog.hpp"
#include "screens/dialogs/unsaved_progress_notice.hpp"
#include "screens/dialogs/update_dialog.hpp"
#include "screens/menus/fail_screen.hpp"
#include "screens/menus/loading_screen.hpp"
#include "screens/menus/main_menu_screen.hpp"
#include "screens/menus/no_more_moves_screen.hpp"
#include "screens/menus/tutorial_screen.hpp"
#include "screens/menus/tutorial_win_screen.hpp"
#include "screens/menus/win_screen.hpp"
#include "screens/settings/settings_screen.hpp"
// The screens' collaborators, complete for their injection.
#include "app/bootstrap/app_restart.hpp"
#include "app/device/haptic_service.hpp"
#include "app/device/localization_service.hpp"
#include "game/core/field/i_game_play_service.hpp"
#include "game/presentation/tutorials/tutorial_services.hpp"
#include "screens/debug_tools.hpp"
#include "app/save/user.hpp"
#include "app/ports/profile/i_player_profile_service.hpp"
#include "app/states/i_screen_flow.hpp"
#include "app/ports/flow/i_popup_order_service.hpp"
#include "app/states/tickable_manager.hpp"
#include "app/signals/feature_signals.hpp"
#include "engine/di/container.hpp"
#include "engine/signals/signal_declarations.hpp"
#include "engine/scene/component_registry.hpp"
#include "foundation/utils/di/component_injectors.hpp"
#include "game/core/levels/level_loader.hpp"
#include "screens/flow/force_main_menu_service.hpp"
#include "screens/flow/like_rate_us_service.hpp"
#include "app/ports/analytics/i_ua_service.hpp"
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
                                  app::ports::profile::IPlayerProfileService, app::ports::analytics::IUAService>;
    // Dependencies names the same six services in the same order as these parameters, so change
    // the two together. The first four feed the time tracker and the profile feeds the playtime
    // counter. The callback captures uaService by value, which keeps that service alive as long as
    // the callback exists.
    GameClocks(std::shared_ptr<levels::ILevelLoader> levelLoader, std::shared_ptr<app::save::User> user,
               std::shared_ptr<app::states::TickableManager> tickableManager, std::shared_ptr<IScreenFlow> screens,
               std::shared_ptr<app::ports::profile::IPlayerProfileService> profile,
               std::shared_ptr<app::ports::analytics::IUAService> uaService)
        : _timeTracker(std::move(levelLoader), std::move(user), std::move(tickableManager), std::move(screens)),
          _playtime(std::move(profile), [uaService] { uaService->SendUaPlaytimeAnalyticEvent(); }) {}

    // Starting is a step of its own, apart from construction, so the clocks are started when the
    // container initializes its objects and not when this one is built.
    void Initialize() override {
        _timeTracker.Start();
        _playtime.Start();
    }
    // The counterpart of Initialize: a clock added there needs its Stop here.
    void Dispose() override {
        _timeTracker.Stop();
        _playtime.Stop();
    }

private:
    // Both clocks are held by value and live exactly as long as GameClocks. Members are built in
    // this order and destroyed in reverse, so _playtime goes first.
    screens::TimeTracker _timeTracker;
    screens::Playtime _playtime;
};

}  // namespace

void ScreensInstaller::DeclareSignals(engine::signals::SignalDeclarations& d, std::string_view installer) {
    using app::signals::SettingsSignal;
    // These are the payloads that SoundToggle and HapticToggle subscribe to and fire. A new switch
    // with a signal of its own needs that signal added to this list.
    d.Add<SettingsSignal::SoundToggleChanged, SettingsSignal::HapticToggleChanged>(installer);
}

void ScreensInstaller::InstallBindings(di::Container& c) {
    // Runs before the bindings and passes the name of the installer now being run, so the signals
    // are recorded under it.
    DeclareSignals(c.Registry<engine::signals::SignalDeclarations>(), c.CurrentInstaller());
    // The screens of this layer.
    using app::content::UIScreens;
    // Each call ties one concrete screen class to one fixed string. No class and no string occurs
    // twice in the list, and a new screen has to keep it that way.
    UIScreens::Register<FailScreen>(c, "6bbfabd82cc973f49bfab47a07f7c023");
    UIScreens::Register<WinScreen>(c, "2976e8563015e394e91176752117e1c1");
    UIScreens::Register<NoMoreMovesScreen>(c, "8368c8fc7206644d48aea3f498a3588d");
    UIScreens::Register<MainMenuScreen>(c, "946f26a4fe346a64eba8a1084cb03ebf");
    UIScreens::Register<LikeTessalineDialog>(c, "c55e77cdecacd4ccd81b78f3ee4eaa8a");
    UIScreens::Register<TutorialDialog>(c, "08553121d7e00d1468e58ea7443b456d");
    UIScreens::Register<PauseDialog>(c, "eb3c571a31c113941811e91e7b949d59");
    UIScreens::Register<RateUsDialog>(c, "2cda121604f50425694ee879df9fe1bb");
    UIScreens::Register<CheckInternetConnectionDialog>(c, "115999e1074c87c488f4ae1dd0a0096b");
    UIScreens::Register<TutorialWinScreen>(c, "2b793f2c3aaf1432f8f2f81de0b63e8c");
    UIScreens::Register<TutorialScreen>(c, "45d2be9c244b9c349a096feb125ecd14");
    UIScreens::Register<TutorialBonusLevel>(c, "1bdca7293f03347c4a69c98ac54ea418");
    UIScreens::Register<SettingsScreen>(c, "75622b8ed3faa49d1a7e4abff31105fb");
    UIScreens::Register<LoadingScreen>(c, "4a2846687cb95e54ab3efe32f63f8550");
    UIScreens::Register<UpdateDialog>(c, "38a5c5b6ef02444b9981a90882cd6594");
    UIScreens::Register<TutorialGarbageDialog>(c, "920118d026585464aacd129be63a4c3a");
    UIScreens::Register<ServerErrorDialog>(c, "8a2d450b46f5a4362a9f211711983008");
    UIScreens::Register<UnsavedProgressDialog>(c, "5c1e0a9f3b7d4e62a8f1c4d09b2e7a31");
    // Bound as ITickable alone: the notice is there to be ticked, and this binding does not let
    // other code request it by its class.
    c.Bind<di::ITickable>().To<UnsavedProgressNotice>().AsSingle();
    // Consumers name the interface; GameClocks is one of them and gets its profile service through
    // this binding.
    c.Bind<app::ports::profile::IPlayerProfileService>().To<PlayerProfileService>().AsSingle();
    // Passes on two registries, one for the component types and one for their injectors, together
    // with the same installer name that the signals were declared under.
    RegisterScreenComponents(c.Registry<engine::scene::ComponentRegistry>(),
                             c.Registry<foundation::utils::di::ComponentInjectors>(), c.CurrentInstaller());
    // This service and the update popup service are bound under their own interfaces only, so
    // these bindings give them no Initialize or Dispose call.
    c.Bind<ILikeRateUsService>().To<LikeRateUsService>().AsSingle();
    c.Bind<app::ports::update::IUpdatePopupService>().To<UpdatePopupService>().AsSingle();
    // Both lifetime contracts share one single binding, because the object that is disposed has to
    // be the one that was initialized; a second instance would leave the started clocks running.
    c.Bind<di::IInitializable, di::IDisposable>().To<GameClocks>().AsSingle();
    // Takes part in disposal but not in initialization, so it cannot count on a start call from
    // the container.
    c.Bind<app::ports::flow::IPopupOrderService, di::IDisposable>().To<PopupsOrderService>().AsSingle();
    // Also bound under its own class, so other code can request the concrete service while the
    // container drives its start and end.
    c.Bind<ForceMainMenuService, di::IInitializable, di::IDisposable>().To<ForceMainMenuService>().AsSingle();
}

}  // namespace tessaline::screens::wiring
