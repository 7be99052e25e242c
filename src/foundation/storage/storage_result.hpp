#pragma once
#include <string>

namespace tessaline::foundation::storage {

// The answer of a native-storage read.
struct StorageResult {
    StorageResult(bool isSuccess, std::string data) : IsSuccess(isSuccess), Data(std::move(data)) {}
    bool IsSuccess;
    std::string Data;
};

}  // namespace tessaline::foundation::storage
