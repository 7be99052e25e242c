#pragma once
// The notifications module's logger: routine lines (what was scheduled or cleared) pass only while
// NotificationsLogSettings::IsVerboseLogging() holds, which the shipped settings keep off. Failures go to the
// class logger of LogManager, which always writes.
#include <memory>

#include "foundation/logging/log_manager.hpp"
#include "foundation/logging/module_logger.hpp"

namespace tessaline::features::events::notifications {

struct NotificationsLogSettings {
    bool isVerboseLogging = false;
    bool IsVerboseLogging() const { return isVerboseLogging; }
};

class NotificationsLogger : public foundation::logging::ModuleLogger<NotificationsLogSettings> {
public:
    using ModuleLogger::ModuleLogger;
    // Wraps the logger "NotificationsLogger".
    static std::shared_ptr<NotificationsLogger> Create(std::shared_ptr<NotificationsLogSettings> settings) {
        return std::make_shared<NotificationsLogger>(foundation::logging::LogManager::GetLogger("NotificationsLogger"),
                                                     std::move(settings));
    }

protected:
    bool IsVerbose() const override { return _settings && _settings->IsVerboseLogging(); }
};

}  // namespace tessaline::features::events::notifications
