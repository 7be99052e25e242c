/*
 * Fills the gaps in the container: for each contract it binds a simple implementation only if
 * nothing is bound yet. The checks see the container as it is at that moment, so installers with
 * the full implementations must run before this one. Notifications come first, then the event
 * service and its loader, then the resources distributor.
 */
#include "features/events/least_forms_installer.hpp"

#include "engine/di/container.hpp"
#include "features/events/check_notifications.hpp"
#include "features/events/least_event_resource_loader.hpp"
#include "features/events/least_event_service.hpp"
#include "features/events/least_notification_manager.hpp"
#include "features/events/least_notification_service.hpp"
#include "features/events/notification_builder.hpp"
#include "features/events/notification_event_builder.hpp"
#include "features/events/notification_scheduler.hpp"
#include "features/events/notification_settings.hpp"
#include "features/events/resources_distributor.hpp"

namespace tessaline::features::events {

namespace {

// Tests a single contract, so a binding made under another type does not count even if it leads to
// the same class.
template <class Contract>
bool Unbound(const engine::di::Container& c) {
    return !c.HasBinding<Contract>();
}

}  // namespace

void LeastFormsInstaller::InstallBindings(engine::di::Container& c) {
    namespace di = engine::di;
    namespace contracts = app::services::events;
    // InstallNotifications
    if (Unbound<contracts::INotificationService>(c))
        c.Bind<contracts::INotificationService>().To<LeastNotificationService>().AsSingle();
    // Bound to itself: the concrete class is both the key and the implementation.
    if (Unbound<NotificationBuilder>(c)) c.Bind<NotificationBuilder>().ToSelf().AsSingle();
    if (Unbound<NotificationScheduler>(c)) c.Bind<NotificationScheduler>().ToSelf().AsSingle();
    if (Unbound<INotificationSettings>(c))
        c.Bind<INotificationSettings>().To<NotificationSettings>().AsSingle();
    // One instance serves both keys, the class and the application events listener. Only the class
    // is tested, because other listeners may be bound under the shared interface.
    if (Unbound<CheckNotifications>(c))
        c.Bind<CheckNotifications, foundation::app_events::IApplicationEventsListener>()
            .To<CheckNotifications>()
            .AsSingle();
    // The lifecycle interfaces are bound along with the contract so that the container can find
    // the manager through them; they take no part in the check.
    if (Unbound<contracts::NotificationManager>(c))
        c.Bind<contracts::NotificationManager, di::IInitializable, di::IDisposable>()
            .To<LeastNotificationManager>()
            .AsSingle();
    if (Unbound<NotificationEventBuilder>(c)) c.Bind<NotificationEventBuilder>().ToSelf().AsSingle();
    // InstallEventService
    if (Unbound<contracts::EventResourceLoader>(c))
        c.Bind<contracts::EventResourceLoader>().To<LeastEventResourceLoader>().AsSingle();
    if (Unbound<contracts::IEventService>(c))
        c.Bind<contracts::IEventService>().To<LeastEventService>().AsSingle();
    // InstallResourcesDistributor
    if (Unbound<ResourcesDistributor>(c)) c.Bind<ResourcesDistributor>().ToSelf().AsSingle();
}

}  // namespace tessaline::features::events
