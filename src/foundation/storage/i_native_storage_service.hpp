#pragma once
// The platform's own small text store by key, separate from the key-value store. A false answer or a failed
// result means the platform could not do it; callers fall back to their own store.
#include <string_view>

#include "foundation/storage/storage_result.hpp"

namespace tessaline::foundation::storage {

class INativeStorageService {
public:
    virtual ~INativeStorageService() = default;
    virtual bool TrySave(std::string_view key, std::string_view value) = 0;
    virtual bool TryDelete(std::string_view key) = 0;
    virtual StorageResult GetFrom(std::string_view key) = 0;
};

}  // namespace tessaline::foundation::storage
