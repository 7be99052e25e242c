/*
 * Registers the native storage service and its logger in the container, passing the logger the
 * settings object this installer holds.
 */
#include "foundation/storage/native_storage_installer.hpp"

#include "engine/di/container.hpp"
#include "foundation/storage/default_native_storage_service.hpp"

namespace tessaline::foundation::storage {

// A null argument is replaced by default settings, so the logger binding gets a real object.
NativeStorageInstaller::NativeStorageInstaller(std::shared_ptr<NativeStorageSettings> settings_)
    : settings(settings_ ? std::move(settings_) : std::make_shared<NativeStorageSettings>()) {}

void NativeStorageInstaller::InstallBindings(engine::di::Container& container) {
    container.Bind<NativeStorageLogger>().To<NativeStorageLogger>().WithArguments(settings).AsSingle();
    container.Bind<INativeStorageService>().To<DefaultNativeStorageService>().AsSingle();
}

}  // namespace tessaline::foundation::storage
