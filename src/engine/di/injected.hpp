#pragma once
// Injected<Ms...>: a class's injected dependencies, listed once.
//
//   class Foo {
//   public:
//       using Dependencies = di::Injected<IBar, di::Optional<IHaptics>>;  // a device that may be missing
//       explicit Foo(Dependencies deps) : _deps(std::move(deps)) {}
//   private:
//       Dependencies _deps;  // _deps.Get<IBar>(), _deps.Get<IHaptics>() (null when nothing is bound)
//   };
//
// Entries are the types and markers of Deps. The container resolves them in the listed order, as for Deps,
// and hands the filled holder to the constructor (taking it first, before any extra arguments), or to the
// Inject method of a scene component. Get<T>() names an entry by its type without the marker; a type may be
// listed once. A test builds the holder from one pointer per entry, in order.
#include <memory>
#include <tuple>
#include <utility>

#include "engine/di/deps.hpp"

namespace tessaline::engine::di {

template <class... Ms>
class Injected {
public:
    using List = Deps<Ms...>;

    Injected() = default;
    explicit Injected(std::shared_ptr<DepType<Ms>>... deps) : deps_(std::move(deps)...) {}

    template <class T>
    const std::shared_ptr<T>& Get() const {
        return std::get<std::shared_ptr<T>>(deps_);
    }
    // Lets the owner drop (reset) an entry it no longer needs.
    template <class T>
    std::shared_ptr<T>& Get() {
        return std::get<std::shared_ptr<T>>(deps_);
    }

private:
    std::tuple<std::shared_ptr<DepType<Ms>>...> deps_;
};

}  // namespace tessaline::engine::di
