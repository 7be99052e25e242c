#pragma once
// The installation token of the login: from the native storage, else from the key-value store under
// "InstallationTokenKey", else the device's unique identifier (then stored in both). Log lines carry the key,
// never the token. Main thread.
#include <memory>
#include <string>

#include "engine/di/deps.hpp"
#include "foundation/logging/i_logger.hpp"
#include "foundation/storage/i_native_storage_service.hpp"
#include "platform/storage/i_key_value_store.hpp"

namespace tessaline::services::backend::auth {

class InstallationTokenProvider {
public:
    static constexpr const char* Key = "InstallationTokenKey";
    using Dependencies =
        engine::di::Deps<foundation::storage::INativeStorageService, platform::storage::IKeyValueStore>;
    InstallationTokenProvider(std::shared_ptr<foundation::storage::INativeStorageService> nativeStorage,
                              std::shared_ptr<platform::storage::IKeyValueStore> store);
    std::string GetToken();

private:
    void SaveToNative(const std::string& token);

    std::shared_ptr<foundation::storage::INativeStorageService> _nativeStorage;
    std::shared_ptr<platform::storage::IKeyValueStore> _store;
    std::shared_ptr<foundation::logging::ILogger> _logger;
};

}  // namespace tessaline::services::backend::auth
