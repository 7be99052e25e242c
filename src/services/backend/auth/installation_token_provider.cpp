/*
 * Finds the installation token and repairs the stored copies on the way. GetToken takes the first
 * source that has a token; one that did not come from the native storage is written there through
 * SaveToNative, so the next call can stop at the first step.
 */
#include "services/backend/auth/installation_token_provider.hpp"

#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"
#include "platform/os/device_info.hpp"

namespace tessaline::services::backend::auth {

using foundation::logging::LogInformation;
using foundation::logging::LogWarning;

namespace {
constexpr const char* kTag = "[InstallationTokenProvider]";
}

InstallationTokenProvider::InstallationTokenProvider(
    std::shared_ptr<foundation::storage::INativeStorageService> nativeStorage,
    std::shared_ptr<platform::storage::IKeyValueStore> store)
    : _nativeStorage(std::move(nativeStorage)),
      _store(std::move(store)),
      _logger(foundation::logging::LogManager::GetLogger("InstallationTokenProvider")) {}

// A failed save is only logged: the caller also has the token in the key-value store, and the next
// GetToken tries the native storage again.
void InstallationTokenProvider::SaveToNative(const std::string& token) {
    if (_nativeStorage->TrySave(Key, token))
        LogInformation(_logger, "{0} Token saved to the native storage with key {1}", kTag, Key);
    else
        LogInformation(_logger, "{0} Token not saved to the native storage with key {1}", kTag, Key);
}

std::string InstallationTokenProvider::GetToken() {
    auto native = _nativeStorage->GetFrom(Key);
    // A successful read of empty data counts as no token, so an empty string is not returned from
    // here.
    if (native.IsSuccess && !native.Data.empty()) {
        LogInformation(_logger, "{0} Token loaded from the native storage with key {1}", kTag, Key);
        return native.Data;
    }
    std::string token = _store->GetString(Key, "");
    if (token.empty()) {
        LogWarning(_logger, "{0} Can't load token from storage with key {1}", kTag, Key);
        token = platform::os::DeviceUniqueIdentifier();
        LogInformation(_logger, "{0} New token generated", kTag);
        SaveToNative(token);
        _store->SetString(Key, token);
        // Flushed before the token is handed out, so a new token is not left waiting in memory
        // when the login uses it.
        _store->Flush();
        LogInformation(_logger, "{0} Token saved to the key-value store with key {1}", kTag, Key);
        return token;
    }
    LogInformation(_logger, "{0} Token loaded from the key-value store with key {1}", kTag, Key);
    SaveToNative(token);
    return token;
}

}  // namespace tessaline::services::backend::auth
