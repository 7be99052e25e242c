#pragma once
// Native storage for platforms that have none: every operation fails and logs a warning through the module
// logger. Stateless; safe from any thread.
#include <memory>
#include <string_view>

#include "engine/di/deps.hpp"
#include "foundation/storage/i_native_storage_service.hpp"
#include "foundation/storage/native_storage_logger.hpp"

namespace tessaline::foundation::storage {

class DefaultNativeStorageService : public INativeStorageService {
public:
    static constexpr std::string_view LogTag = "[DefaultNativeStorageService]";
    using Dependencies = engine::di::Deps<NativeStorageLogger>;

    explicit DefaultNativeStorageService(std::shared_ptr<NativeStorageLogger> logger) : _logger(std::move(logger)) {}

    bool TrySave(std::string_view key, std::string_view value) override;
    bool TryDelete(std::string_view key) override;
    StorageResult GetFrom(std::string_view key) override;

private:
    void WarnUnsupported();
    std::shared_ptr<NativeStorageLogger> _logger;
};

}  // namespace tessaline::foundation::storage
