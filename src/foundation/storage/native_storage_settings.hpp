#pragma once
namespace tessaline::foundation::storage {

// Settings of the native storage module. The stored `verbose` flag is not read: Verbose() is always false.
struct NativeStorageSettings {
    bool verbose = false;
    bool Verbose() const { return false; }
};

}  // namespace tessaline::foundation::storage
