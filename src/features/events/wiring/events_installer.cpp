/*
 * Registers the events module with the container. InstallBindings declares the signals first, then
 * binds notifications, the content loader, popups, the event service and the distributor, and last
 * registers the view components and screens that templates and the UI ask for. Apart from the
 * notification logger, which is built during installation, the services are bound as singles and
 * described by type or factory. The interfaces listed in a binding decide how the object can be
 * resolved and whether the container manages its lifetime.
 */
#include "features/events/wiring/events_installer.hpp"

#include "app/config/config_providers.hpp"
#include "app/content/ui_screens.hpp"
#include "foundation/ui_core/i_ui_service.hpp"
#include "app/ports/events/event_resource_loader.hpp"
#include "app/ports/events/i_event_service.hpp"
#include "app/ports/events/i_notification_service.hpp"
#include "app/ports/events/notification_manager.hpp"
#include "app/save/user.hpp"
#include "engine/content/content_system.hpp"
#include "engine/content/resources.hpp"
#include "engine/di/container.hpp"
#include "app/signals/feature_signals.hpp"
#include "features/events/event_view_signals.hpp"
#include "engine/signals/signal_bus.hpp"
#include "engine/signals/signal_declarations.hpp"
#include "features/events/content_event_resource_loader.hpp"
#include "features/events/events/event_service.hpp"
#include "features/events/events/resources_distributor.hpp"
#include "features/events/events/ui_event_popups.hpp"
#include "features/events/notifications/android_notification_service.hpp"
#include "features/events/notifications/notification_manager.hpp"
#include "features/events/notifications/notification_settings.hpp"
#include "features/events/screens/event_screens.hpp"
#include "features/events/views/event_menu_views.hpp"
#include "features/events/views/event_result_views.hpp"
#include "features/events/views/event_tutorial_view.hpp"
#include "foundation/utils/di/component_injectors.hpp"
#include "app/ports/events/i_resources_distributor.hpp"
#include "foundation/assets/i_asset_provider.hpp"
#include "platform/time/i_clock.hpp"

namespace tessaline::features::events::wiring {

namespace di = engine::di;

// Needs only a declarations registry and a name, no container, so it can run on its own. The
// signals come in two groups: those shared with the rest of the application and those private to
// this module's views.
void EventsInstaller::DeclareSignals(engine::signals::SignalDeclarations& d, std::string_view installer) {
    using E = app::signals::EventsSignal;
    // CompleteGameplayTutorial is the one EventTutorialView fires when its continue button is
    // pressed.
    d.Add<E::CompleteGameplayTutorial, E::FinishEvent, E::StartEvent, E::ContentDownloaded>(installer);
    using V = EventViewSignals;
    // ShowGameplayTutorial is the one EventTutorialView subscribes to while enabled.
    d.Add<V::OnEventScreenClose, V::ShowGameplayTutorial, V::CollectResource, V::CloseEventScreen>(installer);
}

namespace {

// The local notifications.
void InstallNotifications(di::Container& c) {
    namespace contracts = app::ports::events;
    namespace no = events::notifications;
    // The logger and its settings are created here and now, while the other notification classes
    // are left for the container to build. The logger is handed the settings at creation; the
    // settings object itself gets no binding.
    auto logSettings = std::make_shared<no::NotificationsLogSettings>();
    c.Bind<no::NotificationsLogger>().FromInstance(no::NotificationsLogger::Create(logSettings));
    // Both types stand in one binding so that callers using the interface and callers using the
    // Android class share one object. Two separate AsSingle bindings would not state that.
    c.Bind<contracts::INotificationService, no::AndroidNotificationService>()
        .To<no::AndroidNotificationService>()
        .AsSingle();
    c.Bind<no::NotificationBuilder>().ToSelf().AsSingle();
    c.Bind<no::NotificationScheduler>().ToSelf().AsSingle();
    // Bound under the interface only, so consumers should ask for INotificationSettings and not
    // for the concrete class.
    c.Bind<no::INotificationSettings>().To<no::NotificationSettings>().AsSingle();
    // The listener interface is part of the binding so that the same object that is resolved as
    // CheckNotifications is also found among the application event listeners.
    c.Bind<no::CheckNotifications, foundation::app_events::IApplicationEventsListener>()
        .To<no::CheckNotifications>()
        .AsSingle();
    // Two different types share the name NotificationManager: the contract from the ports and this
    // module's implementation. Listing IInitializable and IDisposable puts the object's start and
    // cleanup in the container's hands, unlike the content loader below.
    c.Bind<contracts::NotificationManager, no::NotificationManager, di::IInitializable, di::IDisposable>()
        .To<no::NotificationManager>()
        .AsSingle();
    c.Bind<no::NotificationEventBuilder>().ToSelf().AsSingle();
}

}  // namespace

void EventsInstaller::InstallBindings(di::Container& c) {
    // The current installer's name is recorded with each signal as its declaring owner.
    DeclareSignals(c.Registry<engine::signals::SignalDeclarations>(), c.CurrentInstaller());
    namespace contracts = app::ports::events;
    InstallNotifications(c);
    // The event content, under the loader's own class only: the container neither initialises nor disposes it.
    c.Bind<contracts::EventResourceLoader>()
        .FromMethod([](di::InjectContext& ctx) -> std::shared_ptr<contracts::EventResourceLoader> {
            // The factory runs when the loader is resolved, not during installation, so the
            // services it needs may be bound by installers that run later. The arguments are
            // positional and must keep the order of the loader's constructor.
            auto& k = ctx.container;
            return std::make_shared<events::ContentEventResourceLoader>(
                k.Resolve<app::save::User>(), k.Resolve<app::config::RegularEventsConfigProvider>(),
                k.Resolve<app::config::EventSystemCalendarConfigProvider>(),
                k.Resolve<foundation::assets::IAssetProvider>(), k.Resolve<engine::content::ContentSystem>(),
                k.Resolve<engine::content::Resources>(), k.Resolve<engine::signals::SignalBus>(),
                k.Resolve<platform::time::IClock>());
        })
        .AsSingle();
    // Started by the start-up (Initialize), disposed by the container.
    c.Bind<events::IEventPopups>().To<events::UiEventPopups>().AsSingle();
    c.Bind<contracts::IEventService, di::IDisposable>().To<events::EventService>().AsSingle();
    // The distributor can be asked for by its contract or by its own class, with one shared object
    // behind both.
    c.Bind<contracts::IResourcesDistributor, events::ResourcesDistributor>()
        .To<events::ResourcesDistributor>()
        .AsSingle();

    // The module's components for the templates.
    foundation::utils::di::RegisterComponent<EventTutorialView>(c.Registry<engine::scene::ComponentRegistry>(),
                                                                c.Registry<foundation::utils::di::ComponentInjectors>(),
                                                                c.CurrentInstaller());
    // Registration feeds two registries, one for the component type and one for its injector,
    // because views are created by templates and not by the container, yet may need services from
    // it.
    foundation::utils::di::RegisterComponent<EventMenuViews>(c.Registry<engine::scene::ComponentRegistry>(),
                                                             c.Registry<foundation::utils::di::ComponentInjectors>(),
                                                             c.CurrentInstaller());
    // EventBubbleView declares no dependencies of its own; its event data arrives through
    // Initialize.
    foundation::utils::di::RegisterComponent<EventBubbleView>(c.Registry<engine::scene::ComponentRegistry>(),
                                                              c.Registry<foundation::utils::di::ComponentInjectors>(),
                                                              c.CurrentInstaller());
    // EventWinView does need injection: it receives the signal bus through Inject.
    foundation::utils::di::RegisterComponent<EventWinView>(c.Registry<engine::scene::ComponentRegistry>(),
                                                           c.Registry<foundation::utils::di::ComponentInjectors>(),
                                                           c.CurrentInstaller());

    // The module's screens.
    using app::content::UIScreens;
    // Each screen class is tied to its own string key. The compiler cannot notice a mistyped or
    // swapped key, so change the class and its key together; all seven keys differ.
    UIScreens::Register<TutorialEventScreen>(c, "c627e5916adc242b8800f1c59e20bc34");
    UIScreens::Register<EventScreen>(c, "8bca74152bdbd4529affabc9aed8aa6e");
    UIScreens::Register<EventStartScreen>(c, "ae207281de0724343a0a4328e9212c2c");
    UIScreens::Register<EventFinishedScreen>(c, "799da0a3f34394b8fbedd0e35cc5efa7");
    UIScreens::Register<RewardScreen>(c, "ec0db71f2ffd14515ab8e85a938531d5");
    UIScreens::Register<CollectionsScreen>(c, "6833c94dc022841c49f2b0cd7b4188de");
    UIScreens::Register<CollectionImageScreen>(c, "a966c523a46e24923a619fde3433ff59");
}

}  // namespace tessaline::features::events::wiring
