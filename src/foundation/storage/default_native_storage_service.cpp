/*
 * Answers each storage call with failure, without looking at the key or value, after handing one
 * warning to the module logger.
 */
#include "foundation/storage/default_native_storage_service.hpp"

#include "foundation/logging/log_extensions.hpp"

namespace tessaline::foundation::storage {

void DefaultNativeStorageService::WarnUnsupported() {
    logging::LogWarning(_logger, "{0} Current platform doesn't support native storage", LogTag);
}

bool DefaultNativeStorageService::TrySave(std::string_view, std::string_view) {
    WarnUnsupported();
    return false;
}

bool DefaultNativeStorageService::TryDelete(std::string_view) {
    WarnUnsupported();
    return false;
}

StorageResult DefaultNativeStorageService::GetFrom(std::string_view) {
    // Only IsSuccess tells this answer from a stored empty string.
    WarnUnsupported();
    return StorageResult(false, "");
}

}  // namespace tessaline::foundation::storage
