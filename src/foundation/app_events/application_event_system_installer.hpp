#pragma once
// Binds IObjectEventsListener (single: ObjectEventsListener on the application's notices, which must be
// bound), then ApplicationEventsInvoker as a single instance behind IApplicationEventsListenerCollector and
// IDisposable.
#include "engine/di/installer.hpp"

namespace tessaline::foundation::app_events {

class ApplicationEventSystemInstaller : public engine::di::Installer {
public:
    void InstallBindings(engine::di::Container& container) override;
};

}  // namespace tessaline::foundation::app_events
