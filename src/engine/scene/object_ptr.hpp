#pragma once
// A non-owning reference to a scene object or component that reads as null once its target is destroyed.
#include <memory>

namespace tessaline::engine::scene {

using LifeToken = std::shared_ptr<int>;

template <class T>
class ObjectPtr {
public:
    ObjectPtr() = default;
    ObjectPtr(std::nullptr_t) {}                                                       // NOLINT
    ObjectPtr(T* p) : ptr_(p), life_(p ? p->GetLifeToken() : std::weak_ptr<int>{}) {}  // NOLINT
    template <class U>
    ObjectPtr(const ObjectPtr<U>& o) : ObjectPtr(static_cast<T*>(o.Get())) {}  // NOLINT

    T* Get() const { return life_.expired() ? nullptr : ptr_; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const ObjectPtr& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<int> life_;
};

}  // namespace tessaline::engine::scene
