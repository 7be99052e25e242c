#pragma once
// Binds NativeStorageLogger (single, with the settings as its extra constructor argument), then
// INativeStorageService to DefaultNativeStorageService (single). Needs the logger contract bound
// (LoggerInstaller).
#include <memory>

#include "engine/di/installer.hpp"
#include "foundation/storage/native_storage_settings.hpp"

namespace tessaline::foundation::storage {

class NativeStorageInstaller : public engine::di::Installer {
public:
    explicit NativeStorageInstaller(std::shared_ptr<NativeStorageSettings> settings = nullptr);
    void InstallBindings(engine::di::Container& container) override;

    std::shared_ptr<NativeStorageSettings> settings;
};

}  // namespace tessaline::foundation::storage
