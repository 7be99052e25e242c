#pragma once
// Dependency lists for constructor and method injection.
//
//   class Foo {
//   public:
//       using Dependencies = di::Deps<IBar, di::Optional<IHaptics>>;  // a device that may be missing
//       Foo(std::shared_ptr<IBar> bar, std::shared_ptr<IHaptics> haptics);
//   };
//
// Each entry is a type (resolved from the container with parent fallback, required) or one of the source
// markers below. The constructor (or the `Inject` method of a scene component) takes one std::shared_ptr per
// entry, in order.
#include <memory>

namespace tessaline::engine::di {

template <class... Ts>
struct Deps {};

// Resolved from this container only; required.
template <class T>
struct Local {};
// Resolved from the parent container (and its ancestors); required.
template <class T>
struct Parent {};
// Resolved from this container or its ancestors; nullptr when nothing is bound. Only for a facility that may
// truly be missing (a device, a window's scene); every contract a layer or module serves is bound from the start.
template <class T>
struct Optional {};
// Resolved from the parent container (and its ancestors); nullptr at the root or when nothing is bound.
template <class T>
struct OptionalParent {};

enum class LookupSource { Any, Local, Parent };

template <class M>
struct DepTraits {
    using Type = M;
    static constexpr LookupSource source = LookupSource::Any;
    static constexpr bool optional = false;
};
template <class T>
struct DepTraits<Local<T>> {
    using Type = T;
    static constexpr LookupSource source = LookupSource::Local;
    static constexpr bool optional = false;
};
template <class T>
struct DepTraits<Parent<T>> {
    using Type = T;
    static constexpr LookupSource source = LookupSource::Parent;
    static constexpr bool optional = false;
};
template <class T>
struct DepTraits<Optional<T>> {
    using Type = T;
    static constexpr LookupSource source = LookupSource::Any;
    static constexpr bool optional = true;
};
template <class T>
struct DepTraits<OptionalParent<T>> {
    using Type = T;
    static constexpr LookupSource source = LookupSource::Parent;
    static constexpr bool optional = true;
};

template <class M>
using DepType = typename DepTraits<M>::Type;

}  // namespace tessaline::engine::di
