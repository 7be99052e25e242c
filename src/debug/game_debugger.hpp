#pragma once
#include "engine/di/disposable.hpp"

namespace tessaline::debug {

// The debug tools' root. Least form until the debug tools exist.
class GameDebugger : public engine::di::IDisposable {
public:
    void Dispose() override { disposed = true; }
    bool disposed = false;
};

}  // namespace tessaline::debug
