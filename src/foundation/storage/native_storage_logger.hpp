#pragma once
// The native storage module's logger: passes messages on only while NativeStorageSettings::Verbose() holds,
// which it never does.
#include "engine/di/deps.hpp"
#include "foundation/logging/module_logger.hpp"
#include "foundation/storage/native_storage_settings.hpp"

namespace tessaline::foundation::storage {

class NativeStorageLogger : public logging::ModuleLogger<NativeStorageSettings> {
public:
    using Dependencies = engine::di::Deps<logging::ILogger>;
    using ModuleLogger::ModuleLogger;

protected:
    bool IsVerbose() const override { return _settings->Verbose(); }
};

}  // namespace tessaline::foundation::storage
