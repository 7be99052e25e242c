#pragma once
// The backend modules' own loggers: a module's routine lines pass only while its verbose setting is on (it is off in
// the shipped settings); failures go to the class logger, which always writes.
#include <memory>

#include "foundation/logging/log_manager.hpp"
#include "foundation/logging/module_logger.hpp"

namespace tessaline::services::backend {

class SwitchedModuleLogger : public foundation::logging::ModuleLoggerBase {
public:
    SwitchedModuleLogger(std::shared_ptr<foundation::logging::ILogger> logger, bool verbose)
        : ModuleLoggerBase(std::move(logger)), _verbose(verbose) {}

protected:
    bool IsVerbose() const override { return _verbose; }

private:
    const bool _verbose;
};

inline std::shared_ptr<foundation::logging::ILogger> ModuleLog(const char* name, bool verbose) {
    return std::make_shared<SwitchedModuleLogger>(foundation::logging::LogManager::GetLogger(name), verbose);
}

}  // namespace tessaline::services::backend
