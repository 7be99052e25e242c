#pragma once
// Holds one object attached after start-up. Attach replaces any earlier object and returns a handle that
// detaches it again; a handle detaches only the object it attached, so a stale handle never clears a newer
// one. Main thread only.
#include <cstdint>
#include <memory>

#include "engine/di/disposable.hpp"
#include "foundation/utils/di/disposable.hpp"
#include "foundation/utils/di/i_instance_container.hpp"

namespace tessaline::foundation::utils::di {

template <class T>
class InstanceContainer : public IInstanceContainer<T>, public engine::di::IDisposable {
public:
    InstanceContainer() : _alive(std::make_shared<char>(0)) {}

    std::shared_ptr<T> Instance() const override { return _instance; }

    std::shared_ptr<Disposable> Attach(std::shared_ptr<T> obj) {
        _instance = std::move(obj);
        const std::uint64_t generation = ++_generation;
        std::weak_ptr<char> alive = _alive;
        return std::make_shared<Disposable>([this, alive, generation] {
            if (alive.expired() || _generation != generation) return;
            _instance.reset();
        });
    }

    void Dispose() override { _instance.reset(); }

private:
    std::shared_ptr<T> _instance;
    std::uint64_t _generation = 0;  // bumped by every Attach
    std::shared_ptr<char> _alive;   // lets handles outlive the container
};

}  // namespace tessaline::foundation::utils::di
