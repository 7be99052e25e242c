#pragma once
// The dependency-injection container.
//
//   c.Bind<IFoo, di::IInitializable>().To<Foo>().AsSingle();        // interfaces only
//   c.Bind<Foo, IFoo>().To<Foo>().AsSingle();                         // self and an interface
//   c.Bind<Bar>().ToSelf();                                           // transient (the default scope)
//   c.Bind<ILogger>().FromMethod([](di::InjectContext& ctx) { ... });
//   c.Bind<Settings>().FromInstance(settings);
//   c.Start();          // after every installer: eager creation, then Initialize in binding order
//   c.TickAll();        // once per frame
//   c.Dispose();        // at shutdown, reverse binding order
//
// Contracts: a binding is found only under the types listed in Bind<...>(). Lifecycle calls (IInitializable,
// ITickable, IDisposable) are made only when that interface is itself one of the listed contracts.
// Scopes: transient (default; a new object per request) or single (one object shared by every contract of the
// binding, per container). A request looks in this container first, then in its ancestors; the nearest
// container with a match serves it, and a binding found in an ancestor builds its object from that ancestor's
// bindings. Thread: main thread only; nothing here is locked.
//
// Installers: each binding is recorded with the installer that made it (Bindings() lists them). A contract
// bound twice in one container is an error at Start (BindingConflictException naming the contract and both
// installers); a sub-container may still bind what its parent binds, and the lifecycle contracts take any
// number of bindings. A test that replaces a binding with a fake says so with Override<...>(): the override
// serves the listed contracts in this container whichever comes first, and is listed as an override.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/type_name.hpp"
#include "engine/di/deps.hpp"
#include "engine/di/di_exceptions.hpp"
#include "engine/di/disposable.hpp"
#include "engine/di/initializable.hpp"
#include "engine/di/inject_context.hpp"
#include "engine/di/injected.hpp"
#include "engine/di/installer.hpp"
#include "engine/di/tickable.hpp"

namespace tessaline::engine::di {

enum class Scope { Transient, Single };

// One contract of one binding, as Container::Bindings() lists it.
struct BindingRecord {
    std::string contract;               // dotted type name of the contract
    std::string concrete;               // dotted type name of the class that serves it
    std::string installer;              // the installer that bound it; Container::kNoInstaller outside installers
    bool lifecycle = false;             // IInitializable, ITickable or IDisposable
    bool isOverride = false;            // bound through Container::Override
    std::vector<std::string> replaces;  // for an override: the installers whose binding it replaced
};

class Container;

namespace detail {

using NameFn = std::string (*)();

struct Binding {
    // Builds the concrete object. `owner` is the container holding the binding, `ctx` describes the request.
    using Factory = std::function<std::shared_ptr<void>(Container& owner, InjectContext& ctx)>;
    // Converts a pointer to the concrete object into a pointer to one contract.
    using Caster = std::shared_ptr<void> (*)(const std::shared_ptr<void>&);

    struct Contract {
        std::type_index type;
        std::string name;
        Caster cast = nullptr;
        bool replaced = false;  // an override serves this contract instead
    };

    std::vector<Contract> contracts;
    std::type_index concreteType = typeid(void);
    std::string concreteName;
    std::string concreteShortName;
    Factory factory;
    Scope scope = Scope::Transient;
    bool nonLazy = false;
    bool copyIntoSubContainers = false;
    std::optional<std::type_index> whenInjectedInto;
    std::string installer;              // the installer that made the binding; empty outside installers
    bool isOverride = false;            // made by Container::Override
    std::vector<std::string> replaces;  // for an override: the installers whose bindings it replaced

    std::shared_ptr<void> single;   // the single instance, once made
    std::shared_ptr<void> started;  // the object made by Container::Start

    const Contract* FindContract(std::type_index type) const {
        for (const auto& c : contracts)
            if (c.type == type && !c.replaced) return &c;
        return nullptr;
    }
    bool HasContract(std::type_index type) const { return FindContract(type) != nullptr; }
    // False once overrides took every contract: the binding then serves nothing and is never started.
    bool Live() const {
        for (const auto& c : contracts)
            if (!c.replaced) return true;
        return false;
    }
};

// IInitializable, ITickable, IDisposable: contracts that take any number of bindings.
bool IsLifecycleContract(std::type_index type);

template <class X, class C>
std::shared_ptr<void> UpCast(const std::shared_ptr<void>& p) {
    return std::static_pointer_cast<void>(std::static_pointer_cast<C>(std::static_pointer_cast<X>(p)));
}

template <class T>
concept HasDependencies = requires {
    typename T::Dependencies;
};

// The arguments a dependency list gives a constructor or Inject method, and how they are made from the
// entries resolved left to right (resolve.template operator()<M>() gives the pointer of entry M).
template <class D>
struct DepsPtrs;
template <class... Ms>
struct DepsPtrs<Deps<Ms...>> {
    using Tuple = std::tuple<std::shared_ptr<DepType<Ms>>...>;
    template <class R>
    static Tuple Make(R&& resolve) {
        return Tuple{resolve.template operator()<Ms>()...};  // braced: left to right
    }
};
template <class... Ms>
struct DepsPtrs<Injected<Ms...>> {
    using Tuple = std::tuple<Injected<Ms...>>;
    template <class R>
    static Tuple Make(R&& resolve) {
        return Tuple{Injected<Ms...>{resolve.template operator()<Ms>()...}};  // braced: left to right
    }
};

template <class T, class Tuple, class... Extra>
struct ConstructibleFrom;
template <class T, class... Ps, class... Extra>
struct ConstructibleFrom<T, std::tuple<Ps...>, Extra...>
    : std::bool_constant<std::is_constructible_v<T, Ps..., Extra...>> {};

template <class T, class Tuple>
struct HasInjectMethod;
template <class T, class... Ps>
    struct HasInjectMethod<T, std::tuple<Ps...>> : std::bool_constant < requires(T& t, Ps... ps) {
    t.Inject(ps...);
} > {};

template <class T>
constexpr bool Injectable() {
    if constexpr (HasDependencies<T>)
        return HasInjectMethod<T, typename DepsPtrs<typename T::Dependencies>::Tuple>::value;
    else
        return false;
}

// True when Container::Construct<T>(Extra...) can build T.
template <class T, class... Extra>
constexpr bool Buildable() {
    if constexpr (HasDependencies<T>) {
        using Tuple = typename DepsPtrs<typename T::Dependencies>::Tuple;
        return ConstructibleFrom<T, Tuple, Extra...>::value ||
               (HasInjectMethod<T, Tuple>::value && std::is_constructible_v<T, Extra...>);
    } else {
        return std::is_constructible_v<T, Extra...>;
    }
}

template <class T>
concept OpenGenericMember = requires {
    typename T::OpenGenericFamily;
};

template <class>
constexpr bool kAlwaysFalse = false;

// FullTypeName and ShortTypeName of T, built once.
template <class T>
const std::string& FullNameOf() {
    static const std::string name = FullTypeName<T>();
    return name;
}
template <class T>
const std::string& ShortNameOf() {
    static const std::string name = ShortTypeName<T>();
    return name;
}

}  // namespace detail

// Options shared by every binding builder.
template <class Self>
class ScopeOps {
public:
    Self& AsSingle() {
        binding_->scope = Scope::Single;
        return Me();
    }
    Self& AsTransient() {
        binding_->scope = Scope::Transient;
        return Me();
    }
    // Created by Container::Start even without a lifecycle contract.
    Self& NonLazy() {
        binding_->nonLazy = true;
        return Me();
    }
    // Every sub-container created afterwards gets its own copy (with its own single instance, built from the
    // sub-container's bindings).
    Self& CopyIntoAllSubContainers() {
        binding_->copyIntoSubContainers = true;
        return Me();
    }
    // The binding serves only requests made by the constructor or Inject method of T.
    template <class T>
    Self& WhenInjectedInto() {
        binding_->whenInjectedInto = std::type_index(typeid(T));
        return Me();
    }

protected:
    explicit ScopeOps(detail::Binding* binding) : binding_(binding) {}
    detail::Binding* binding_;

private:
    Self& Me() { return static_cast<Self&>(*this); }
};

class ScopeBuilder : public ScopeOps<ScopeBuilder> {
public:
    explicit ScopeBuilder(detail::Binding* binding) : ScopeOps(binding) {}
};

// Source "new": when Impl declares Dependencies and an Inject method taking them, Impl is default-constructed
// and then injected; otherwise its constructor takes the Dependencies. Without Dependencies it is default-constructed.
template <class Impl>
class ConcreteBuilder : public ScopeOps<ConcreteBuilder<Impl>> {
public:
    explicit ConcreteBuilder(detail::Binding* binding) : ScopeOps<ConcreteBuilder<Impl>>(binding) {}

    // Extra constructor arguments, passed after the injected ones (copied for every object made).
    template <class... Extra>
    ConcreteBuilder& WithArguments(Extra... extra);
};

template <class... Contracts>
class BindingBuilder {
public:
    BindingBuilder(Container* container, detail::Binding* binding) : container_(container), binding_(binding) {}

    template <class Impl>
    ConcreteBuilder<Impl> To();

    ConcreteBuilder<std::tuple_element_t<0, std::tuple<Contracts...>>> ToSelf() requires(sizeof...(Contracts) == 1) {
        return To<std::tuple_element_t<0, std::tuple<Contracts...>>>();
    }

    // An existing object; every request gets it.
    template <class X>
    ScopeBuilder FromInstance(std::shared_ptr<X> instance);

    // `method(InjectContext&) -> std::shared_ptr<X>` makes the object; the context names the requesting type
    // and the requesting container.
    template <class F>
    ScopeBuilder FromMethod(F method);

    // Extension point for sources outside the container (a component on a new scene object, a component of a
    // new template instance): `factory(InjectContext&) -> std::shared_ptr<X>` makes the object, and the
    // container then calls its Inject method when X declares Dependencies and Inject.
    template <class F>
    ScopeBuilder FromFactory(F factory);

private:
    template <class X>
    void SetConcrete();

    Container* container_;
    detail::Binding* binding_;
};

class Container {
public:
    Container();
    ~Container();
    Container(const Container&) = delete;
    Container& operator=(const Container&) = delete;

    // Starts a binding found under each listed contract. Complete it with To / ToSelf / FromInstance /
    // FromMethod / FromFactory.
    template <class... Contracts>
    BindingBuilder<Contracts...> Bind();

    // A binding that replaces this container's bindings of the listed contracts, whether they were made
    // before or after it (for tests that serve a contract with a fake). A binding left with no contract is
    // dropped (never created, no lifecycle calls). Start throws BindingConflictException when an override
    // replaces nothing or two overrides share a contract. Lifecycle contracts listed here are the override's
    // own and replace nothing.
    template <class... Contracts>
    BindingBuilder<Contracts...> Override();

    // Open-generic transient binding: any type T declaring `using OpenGenericFamily = Family;` that has no
    // binding of its own resolves to a new T built by injection from this container.
    template <class Family>
    void BindOpenGeneric() {
        openGenerics_.push_back(typeid(Family));
    }

    // Runs the installer; the bindings it makes (its nested installers' aside) are recorded under its
    // Name(), or its type name when that is empty.
    void Install(Installer& installer);
    template <class TInstaller, class... Args>
    void Install(Args&&... args) {
        TInstaller installer(std::forward<Args>(args)...);
        std::string name = installer.Name();
        InstallNamed(installer, name.empty() ? FullTypeName<TInstaller>() : std::move(name));
    }

    // The installer running now (the innermost), or kNoInstaller outside installers.
    std::string CurrentInstaller() const;

    // A registry this container owns (the screen table, the component registry, the signal declarations), made
    // on first use and kept for the container's life; a sub-container answers with its root's. Installers fill
    // it while they run, each entry naming CurrentInstaller(), so a second registration can name both.
    template <class TRegistry>
    TRegistry& Registry() {
        return *RegistryPtr<TRegistry>();
    }
    template <class TRegistry>
    std::shared_ptr<TRegistry> RegistryPtr() {
        if (parent_) return parent_->RegistryPtr<TRegistry>();
        auto& slot = registries_[typeid(TRegistry)];
        if (!slot) slot = std::make_shared<TRegistry>();
        return std::static_pointer_cast<TRegistry>(slot);
    }

    // Every contract of this container's bindings (not the parent's), in binding order, with the installer
    // that bound it. Replaced bindings are not listed; their overrides name them.
    std::vector<BindingRecord> Bindings() const;
    static constexpr const char* kNoInstaller = "(no installer)";

    // A child container whose requests fall back to this one. It receives its own copy of every binding
    // marked CopyIntoAllSubContainers. This container must outlive the child.
    std::unique_ptr<Container> CreateSubContainer();
    Container* ParentContainer() const { return parent_; }

    // After the installers: creates every object bound under a lifecycle contract and every NonLazy binding,
    // in binding order, then calls Initialize once per IInitializable binding in binding order. A throwing
    // Initialize is logged (spdlog::error, with the type name) and the others still run. Bindings added after
    // Start get no lifecycle calls. Throws InvalidOperationException on a second call or a binding without a
    // source, and BindingConflictException (before creating anything) when a contract is bound twice here.
    void Start();
    // Tick on every ITickable binding, in binding order; a throwing Tick is logged and the others still run.
    void TickAll();
    // Dispose on every IDisposable binding created at start, in reverse binding order, each isolated like
    // Initialize. Runs once; the destructor calls it for a started container that was not disposed.
    void Dispose();
    bool IsStarted() const { return started_; }
    bool IsDisposed() const { return disposed_; }

    // The one object bound under T. Throws ResolveException when nothing is bound (message names T and the
    // resolution path "A -> B -> T"), when several bindings serve T in the nearest container, or on a cycle.
    // Resolve<Container>() gives a non-owning pointer to this container.
    template <class T>
    std::shared_ptr<T> Resolve() {
        return ResolveImpl<T>(LookupSource::Any, false);
    }
    // As Resolve, but nullptr when nothing is bound (other errors still throw).
    template <class T>
    std::shared_ptr<T> TryResolve() {
        return ResolveImpl<T>(LookupSource::Any, true);
    }
    // One object per binding of T: this container's bindings in binding order, then the parent's, and so on.
    template <class T>
    std::vector<std::shared_ptr<T>> ResolveAll();
    // True when T is bound here or in an ancestor (open-generic bindings included).
    template <class T>
    bool HasBinding() const {
        return HasBindingImpl(typeid(T), LookupSource::Any, OpenFamilyOf<T>());
    }
    template <class T>
    bool HasLocalBinding() const {
        return HasBindingImpl(typeid(T), LookupSource::Local, OpenFamilyOf<T>());
    }

    // Builds a T that has no binding, with its Dependencies resolved from this container; `extra` arguments
    // follow the injected ones in the constructor call.
    template <class T, class... Extra>
    std::shared_ptr<T> Instantiate(Extra&&... extra);

    // Calls object.Inject(...) with T::Dependencies resolved from this container.
    template <class T>
    void Inject(T& object);
    template <class T>
    void Inject(const std::shared_ptr<T>& object) {
        if (!object) throw ArgumentNullException("object");
        Inject(*object);
    }

private:
    template <class... Contracts>
    friend class BindingBuilder;
    template <class Impl>
    friend class ConcreteBuilder;

    // The names point into the binding or at FullNameOf / ShortNameOf; both outlive the frame.
    struct Frame {
        const detail::Binding* binding;
        std::type_index type;
        const std::string* name;
        const std::string* shortName;
    };

    class FrameGuard {
    public:
        FrameGuard(Container& root, const detail::Binding* binding, std::type_index type, const std::string& name,
                   const std::string& shortName);
        ~FrameGuard();
        FrameGuard(const FrameGuard&) = delete;
        FrameGuard& operator=(const FrameGuard&) = delete;

    private:
        Container& root_;
    };

    template <class T>
    static std::optional<std::type_index> OpenFamilyOf() {
        if constexpr (detail::OpenGenericMember<T>)
            return std::type_index(typeid(typename T::OpenGenericFamily));
        else
            return std::nullopt;
    }

    template <class T>
    std::shared_ptr<T> ResolveImpl(LookupSource source, bool optional);

    template <class D>
    typename detail::DepsPtrs<D>::Tuple ResolveDeps();

    template <class T, class... Extra>
    std::shared_ptr<T> Construct(Extra&&... extra);

    template <class T>
    void InjectInto(T& object);

    detail::Binding& AddBinding(std::vector<detail::Binding::Contract> contracts, bool isOverride);
    void InstallNamed(Installer& installer, std::string name);
    void CheckConflicts() const;
    Container& Root();
    const Frame* TopFrame();
    // The matching bindings of the nearest container (from where `source` says) that has any: the first of
    // them, how many there are, and that container (null when none matched).
    struct Match {
        detail::Binding* first = nullptr;
        size_t count = 0;
        Container* owner = nullptr;
    };
    Match FindNearest(std::type_index contract, LookupSource source);
    // This container's bindings listing `contract` (replaced ones included), in binding order; null for none.
    const std::vector<detail::Binding*>* BindingsOf(std::type_index contract) const;
    void Index(detail::Binding& binding);
    Container* FindOpenGeneric(std::type_index family, LookupSource source);
    bool HasBindingImpl(std::type_index contract, LookupSource source, std::optional<std::type_index> family) const;
    // The object of `binding` viewed as `contract` (made or reused according to the scope).
    std::shared_ptr<void> Acquire(detail::Binding& binding, Container& owner, std::type_index contract,
                                  const std::string& contractName);
    std::shared_ptr<void> AcquireConcrete(detail::Binding& binding, Container& owner, std::type_index contract,
                                          const std::string& contractName);
    std::string PathTo(const std::string& last);
    [[noreturn]] void ThrowUnresolved(const std::string& typeName, LookupSource source);
    [[noreturn]] void ThrowAmbiguous(const std::string& typeName, size_t count);
    [[noreturn]] void ThrowNoSource(const detail::Binding& binding);

    Container* parent_ = nullptr;
    std::vector<std::unique_ptr<detail::Binding>> bindings_;
    std::unordered_map<std::type_index, std::vector<detail::Binding*>> byContract_;  // over bindings_
    std::vector<std::type_index> openGenerics_;
    std::vector<Frame> frames_;            // the resolution stack; used on the root container only
    std::vector<std::string> installing_;  // the installers running now, innermost last
    std::unordered_map<std::type_index, std::shared_ptr<void>> registries_;
    std::vector<std::pair<std::string, std::shared_ptr<IInitializable>>> initializables_;
    std::vector<std::pair<std::string, std::shared_ptr<ITickable>>> tickables_;
    std::vector<std::pair<std::string, std::shared_ptr<IDisposable>>> disposables_;
    bool started_ = false;
    bool disposed_ = false;
};

// ---- implementation of the templates ----

template <class Impl>
template <class... Extra>
ConcreteBuilder<Impl>& ConcreteBuilder<Impl>::WithArguments(Extra... extra) {
    this->binding_->factory = [extra...](Container& owner, InjectContext&) {
        return std::static_pointer_cast<void>(owner.template Construct<Impl>(extra...));
    };
    return *this;
}

template <class... Contracts>
template <class X>
void BindingBuilder<Contracts...>::SetConcrete() {
    static_assert(((std::is_same_v<X, Contracts> || std::is_base_of_v<Contracts, X>)&&...),
                  "the bound class must be or derive from every contract");
    binding_->concreteType = typeid(X);
    binding_->concreteName = FullTypeName<X>();
    binding_->concreteShortName = ShortTypeName<X>();
    size_t i = 0;
    ((binding_->contracts[i++].cast = &detail::UpCast<X, Contracts>), ...);
}

template <class... Contracts>
template <class Impl>
ConcreteBuilder<Impl> BindingBuilder<Contracts...>::To() {
    static_assert(!std::is_abstract_v<Impl>, "To<Impl>() needs a concrete class");
    SetConcrete<Impl>();
    // A class that needs extra arguments gets its factory from WithArguments.
    if constexpr (detail::Buildable<Impl>()) {
        binding_->factory = [](Container& owner, InjectContext&) {
            return std::static_pointer_cast<void>(owner.template Construct<Impl>());
        };
    }
    return ConcreteBuilder<Impl>(binding_);
}

template <class... Contracts>
template <class X>
ScopeBuilder BindingBuilder<Contracts...>::FromInstance(std::shared_ptr<X> instance) {
    if (!instance) throw ArgumentNullException("FromInstance: instance of " + FullTypeName<X>() + " is null");
    SetConcrete<X>();
    binding_->scope = Scope::Single;
    binding_->factory = [instance](Container&, InjectContext&) { return std::static_pointer_cast<void>(instance); };
    return ScopeBuilder(binding_);
}

template <class... Contracts>
template <class F>
ScopeBuilder BindingBuilder<Contracts...>::FromMethod(F method) {
    using R = std::invoke_result_t<F&, InjectContext&>;
    using X = typename R::element_type;
    SetConcrete<X>();
    binding_->factory = [method = std::move(method)](Container&, InjectContext& ctx) mutable {
        return std::static_pointer_cast<void>(std::shared_ptr<X>(method(ctx)));
    };
    return ScopeBuilder(binding_);
}

template <class... Contracts>
template <class F>
ScopeBuilder BindingBuilder<Contracts...>::FromFactory(F factory) {
    using R = std::invoke_result_t<F&, InjectContext&>;
    using X = typename R::element_type;
    SetConcrete<X>();
    binding_->factory = [factory = std::move(factory)](Container& owner, InjectContext& ctx) mutable {
        std::shared_ptr<X> object = factory(ctx);
        if constexpr (detail::Injectable<X>()) {
            if (object) owner.InjectInto(*object);
        }
        return std::static_pointer_cast<void>(object);
    };
    return ScopeBuilder(binding_);
}

template <class... Contracts>
BindingBuilder<Contracts...> Container::Bind() {
    static_assert(sizeof...(Contracts) > 0, "a binding needs at least one contract");
    std::vector<detail::Binding::Contract> contracts{
        detail::Binding::Contract{std::type_index(typeid(Contracts)), FullTypeName<Contracts>(), nullptr}...};
    detail::Binding& binding = AddBinding(std::move(contracts), false);
    return BindingBuilder<Contracts...>(this, &binding);
}

template <class... Contracts>
BindingBuilder<Contracts...> Container::Override() {
    static_assert(sizeof...(Contracts) > 0, "an override needs at least one contract");
    std::vector<detail::Binding::Contract> contracts{
        detail::Binding::Contract{std::type_index(typeid(Contracts)), FullTypeName<Contracts>(), nullptr}...};
    detail::Binding& binding = AddBinding(std::move(contracts), true);
    return BindingBuilder<Contracts...>(this, &binding);
}

template <class TInstaller>
void Installer::Install(Container& container) {
    container.Install<TInstaller>();
}

template <class T>
std::shared_ptr<T> Container::ResolveImpl(LookupSource source, bool optional) {
    if constexpr (std::is_same_v<T, Container>) {
        Container* target = source == LookupSource::Parent ? parent_ : this;
        if (!target) {
            if (optional) return nullptr;
            ThrowUnresolved(FullTypeName<T>(), source);
        }
        return std::shared_ptr<Container>(std::shared_ptr<void>(), target);  // non-owning
    } else {
        const std::type_index id = typeid(T);
        const Match found = FindNearest(id, source);
        if (found.count > 1) ThrowAmbiguous(FullTypeName<T>(), found.count);
        if (found.count == 1)
            return std::static_pointer_cast<T>(Acquire(*found.first, *found.owner, id, detail::FullNameOf<T>()));
        if constexpr (detail::OpenGenericMember<T>) {
            if (Container* generic = FindOpenGeneric(typeid(typename T::OpenGenericFamily), source))
                return generic->Instantiate<T>();
        }
        if (optional) return nullptr;
        ThrowUnresolved(FullTypeName<T>(), source);
    }
}

template <class T>
std::vector<std::shared_ptr<T>> Container::ResolveAll() {
    std::vector<std::shared_ptr<T>> out;
    const std::type_index id = typeid(T);
    for (Container* c = this; c; c = c->parent_) {
        // Indexed access: making an object may bind more (the list grows, the bindings stay where they are).
        const std::vector<detail::Binding*>* list = c->BindingsOf(id);
        const size_t count = list ? list->size() : 0;
        for (size_t i = 0; i < count; ++i) {
            detail::Binding& b = *(*list)[i];
            if (!b.HasContract(id)) continue;
            if (b.whenInjectedInto) {
                const Frame* top = TopFrame();
                if (!top || top->type != *b.whenInjectedInto) continue;
            }
            out.push_back(std::static_pointer_cast<T>(Acquire(b, *c, id, detail::FullNameOf<T>())));
        }
    }
    return out;
}

template <class D>
typename detail::DepsPtrs<D>::Tuple Container::ResolveDeps() {
    return detail::DepsPtrs<D>::Make(
        [this]<class M>() { return ResolveImpl<DepType<M>>(DepTraits<M>::source, DepTraits<M>::optional); });
}

template <class T, class... Extra>
std::shared_ptr<T> Container::Construct(Extra&&... extra) {
    if constexpr (detail::HasDependencies<T>) {
        using Tuple = typename detail::DepsPtrs<typename T::Dependencies>::Tuple;
        // A class with an Inject method (a scene component) is built first and injected afterwards.
        if constexpr (detail::HasInjectMethod<T, Tuple>::value && std::is_constructible_v<T, Extra...>) {
            auto object = std::make_shared<T>(std::forward<Extra>(extra)...);
            InjectInto(*object);
            return object;
        } else if constexpr (detail::ConstructibleFrom<T, Tuple, Extra...>::value) {
            Tuple deps = ResolveDeps<typename T::Dependencies>();
            return std::apply(
                [&](auto&&... d) { return std::make_shared<T>(std::move(d)..., std::forward<Extra>(extra)...); },
                std::move(deps));
        } else {
            static_assert(detail::kAlwaysFalse<T>,
                          "T needs a constructor (or an Inject method) taking its Dependencies as shared_ptrs");
        }
    } else {
        static_assert(std::is_constructible_v<T, Extra...>, "T without Dependencies must be constructible");
        return std::make_shared<T>(std::forward<Extra>(extra)...);
    }
}

template <class T>
void Container::InjectInto(T& object) {
    std::apply([&](auto&&... d) { object.Inject(std::move(d)...); }, ResolveDeps<typename T::Dependencies>());
}

template <class T, class... Extra>
std::shared_ptr<T> Container::Instantiate(Extra&&... extra) {
    FrameGuard frame(Root(), nullptr, typeid(T), detail::FullNameOf<T>(), detail::ShortNameOf<T>());
    return Construct<T>(std::forward<Extra>(extra)...);
}

template <class T>
void Container::Inject(T& object) {
    static_assert(detail::Injectable<T>(), "Inject needs T::Dependencies and a matching Inject method");
    FrameGuard frame(Root(), nullptr, typeid(T), detail::FullNameOf<T>(), detail::ShortNameOf<T>());
    InjectInto(object);
}

}  // namespace tessaline::engine::di
