/*
 * Computes keyed MD5 digests, with the key either passed in or looked up for the whole process. A
 * configured key takes precedence over the environment variable, which is read again at each
 * lookup that needs it.
 */
#include "foundation/utils/custom_md5_encryptor.hpp"

#include <cstdlib>
#include <mutex>
#include <optional>

#include "engine/core/exceptions.hpp"
#include "platform/crypto/digest.hpp"

namespace tessaline::foundation::utils {

namespace {
std::mutex& KeyMutex() {
    static std::mutex m;
    return m;
}
// Callers must hold KeyMutex while they use the returned reference.
std::optional<std::string>& ConfiguredKey() {
    static std::optional<std::string> key;
    return key;
}
std::optional<std::string> SecretKey() {
    {
        std::lock_guard lock(KeyMutex());
        // The key is copied out while the lock is held, so a later ConfigureSecretKey cannot
        // change it under the caller.
        if (ConfiguredKey()) return ConfiguredKey();
    }
    // getenv needs a null-terminated name, which a string_view does not promise; the temporary
    // string lasts until the call returns.
    const char* env = std::getenv(std::string(CustomMD5Encryptor::SecretKeyEnvironmentVariable).c_str());
    // A variable that is set but empty counts as no key.
    if (env && *env) return std::string(env);
    return std::nullopt;
}
}  // namespace

void CustomMD5Encryptor::ConfigureSecretKey(std::string secretKey) {
    std::lock_guard lock(KeyMutex());
    ConfiguredKey() = std::move(secretKey);
}

std::string CustomMD5Encryptor::GetMD5Hash(std::string_view data) const {
    auto key = SecretKey();
    if (!key) throw engine::InvalidOperationException("CustomMD5Encryptor: no secret key is configured");
    return GetMD5Hash(data, *key);
}

std::string CustomMD5Encryptor::GetMD5Hash(std::string_view data, std::string_view secretKey) const {
    std::string text;
    text.reserve(secretKey.size() + data.size());
    text.append(secretKey);
    text.append(data);
    return platform::crypto::Md5Hex(text, platform::crypto::HexCase::Upper);
}

}  // namespace tessaline::foundation::utils
