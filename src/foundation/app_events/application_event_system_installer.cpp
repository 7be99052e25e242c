/*
 * Registers the pause and focus services: one listener that raises the events and one invoker
 * built on it.
 */
#include "foundation/app_events/application_event_system_installer.hpp"

#include "engine/di/container.hpp"
#include "foundation/app_events/application_events_invoker.hpp"
#include "foundation/app_events/object_events_listener.hpp"

namespace tessaline::foundation::app_events {

void ApplicationEventSystemInstaller::InstallBindings(engine::di::Container& container) {
    container.Bind<IObjectEventsListener>().To<ObjectEventsListener>().AsSingle();
    // Both interfaces lead to the same invoker, so disposing it also ends delivery to the
    // collected listeners.
    container.Bind<IApplicationEventsListenerCollector, engine::di::IDisposable>()
        .To<ApplicationEventsInvoker>()
        .AsSingle();
}

}  // namespace tessaline::foundation::app_events
