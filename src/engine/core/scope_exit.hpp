#pragma once
// ScopeExit: runs a function when the scope ends, by return, exception or coroutine unwinding.
//
// The function must not throw. Release() drops it. In a coroutine member of a component, run it only on state
// the component owns when the coroutine is tied to the component's destroy token (see
// engine/scene/until_destroyed.hpp): the unwinding then happens while the component is still alive.
#include <utility>

namespace tessaline::engine {

template <class F>
class [[nodiscard]] ScopeExit {
public:
    explicit ScopeExit(F fn) noexcept(noexcept(F(std::move(fn)))) : fn_(std::move(fn)) {}
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;
    ~ScopeExit() {
        if (armed_) fn_();
    }

    void Release() noexcept { armed_ = false; }

private:
    F fn_;
    bool armed_ = true;
};

}  // namespace tessaline::engine
