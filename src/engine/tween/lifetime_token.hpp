#pragma once
// A liveness marker an object can own so that tweens (or anything holding a weak handle) notice when it dies.
#include <memory>

namespace tessaline::engine::tween {

class LifetimeToken {
public:
    LifetimeToken() : alive_(std::make_shared<char>(0)) {}
    LifetimeToken(const LifetimeToken&) = delete;
    LifetimeToken& operator=(const LifetimeToken&) = delete;

    // Weak handle that expires when this token is destroyed or expired.
    std::weak_ptr<const void> Handle() const { return alive_; }
    void Expire() { alive_.reset(); }
    bool IsAlive() const { return alive_ != nullptr; }

private:
    std::shared_ptr<char> alive_;
};

}  // namespace tessaline::engine::tween
