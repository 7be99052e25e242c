#pragma once
// Turns an action into a disposable handle. Every Dispose runs the action again; without an action it does nothing.
#include <functional>
#include <utility>

#include "engine/di/disposable.hpp"

namespace tessaline::foundation::utils::di {

class Disposable : public engine::di::IDisposable {
public:
    explicit Disposable(std::function<void()> onDispose = {}) : _onDispose(std::move(onDispose)) {}
    void Dispose() override {
        if (_onDispose) _onDispose();
    }

private:
    std::function<void()> _onDispose;
};

}  // namespace tessaline::foundation::utils::di
