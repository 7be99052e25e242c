/*
 * Stores bindings, finds the one that serves a request, makes or reuses its object and runs the
 * lifecycle calls; the header's templates wrap this type-erased half. AddBinding records a binding
 * and settles overrides, and FindNearest walks from a container up through its ancestors for a
 * match. AcquireConcrete then runs the factory under a FrameGuard, whose stack on the root
 * container serves cycle detection, error paths and WhenInjectedInto. Start has to follow the
 * installers: it checks the bindings, creates the eager objects and fills the lists that TickAll
 * and Dispose work through.
 */
#include "engine/di/container.hpp"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <map>

#include <fmt/format.h>
#include <spdlog/spdlog.h>

namespace tessaline::engine::di {

// Compares exact types, so an interface derived from ITickable counts as an ordinary service
// contract.
bool detail::IsLifecycleContract(std::type_index type) {
    return type == typeid(IInitializable) || type == typeid(ITickable) || type == typeid(IDisposable);
}

namespace {

// The dotted name of an installer known only by its dynamic type.
std::string RuntimeTypeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle returns a malloc'ed buffer, hence std::free as the deleter. If it fails, the
    // mangled name is used instead.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    std::string name = DottedTypeName(status == 0 && demangled ? demangled.get() : type.name());
    // As the compile-time names spell it.
    const std::string anonymous = "(anonymous namespace)";
    // The search resumes at the replaced spot; the new text does not contain the old, so the loop
    // ends.
    for (auto at = name.find(anonymous); at != std::string::npos; at = name.find(anonymous, at))
        name.replace(at, anonymous.size(), "{anonymous}");
    return name;
}

std::string InstallerOf(const detail::Binding& b) {
    return b.installer.empty() ? Container::kNoInstaller : b.installer;
}

// Three names A, B, C give "by A, by B and by C"; a single name gives "by A".
std::string JoinNames(const std::vector<std::string>& names) {
    std::string out;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0) out += i + 1 == names.size() ? " and " : ", ";
        out += "by " + names[i];
    }
    return out;
}

// Two bindings of one contract stand together only when each serves one target class and the targets differ.
bool Collide(const detail::Binding& a, const detail::Binding& b) {
    // A binding without a target collides even with a targeted one, because a request from that
    // target would match both. The first two tests also guard the dereferences.
    return !a.whenInjectedInto || !b.whenInjectedInto || *a.whenInjectedInto == *b.whenInjectedInto;
}

bool IsLifecycle(const detail::Binding& b) {
    return b.HasContract(typeid(IInitializable)) || b.HasContract(typeid(ITickable)) ||
           b.HasContract(typeid(IDisposable));
}

std::string ContractList(const detail::Binding& b) {
    std::string out;
    for (const auto& c : b.contracts) {
        if (!out.empty()) out += ", ";
        out += c.name;
    }
    return out;
}

// The concrete name is empty until a source such as To or FromMethod is chosen; the contracts
// stand in for it until then.
std::string DisplayName(const detail::Binding& b) { return b.concreteName.empty() ? ContractList(b) : b.concreteName; }

}  // namespace

Container::Container() = default;

// Runs while the members still exist, so objects being disposed can still reach the container's
// bindings.
Container::~Container() {
    if (started_ && !disposed_) Dispose();
}

// Throws before pushing, and a guard whose constructor throws has no destructor call, so the stack
// stays balanced. If A needs B and B needs A, the third guard finds A's frame and reports "A -> B
// -> A".
Container::FrameGuard::FrameGuard(Container& root, const detail::Binding* binding, std::type_index type,
                                  const std::string& name, const std::string& shortName)
    : root_(root) {
    for (const Frame& f : root.frames_) {
        // Bound objects are compared by binding, so two bindings of one class may nest;
        // Instantiate and Inject have no binding and are compared by type.
        const bool same = binding ? f.binding == binding : (!f.binding && f.type == type);
        if (same) {
            std::string path;
            for (const Frame& g : root.frames_) path += *g.name + " -> ";
            path += name;
            throw ResolveException(fmt::format("Circular dependency detected: {}", path));
        }
    }
    root.frames_.push_back(Frame{binding, type, &name, &shortName});
}

// Guards are locals and unwind in reverse order, also on an exception, so the last frame is this
// guard's own.
Container::FrameGuard::~FrameGuard() { root_.frames_.pop_back(); }

// The binding has no source yet; the builder fills it in through the returned reference, which
// stays valid as bindings_ grows because the binding itself lives on the heap.
detail::Binding& Container::AddBinding(std::vector<detail::Binding::Contract> contracts, bool isOverride) {
    auto binding = std::make_unique<detail::Binding>();
    binding->contracts = std::move(contracts);
    binding->isOverride = isOverride;
    if (!installing_.empty()) binding->installer = installing_.back();
    // An override takes its service contracts from the other bindings here, those made before it and after.
    auto take = [](detail::Binding& from, std::type_index type, detail::Binding& override) {
        bool taken = false;
        for (auto& c : from.contracts) {
            // A contract already taken by an earlier override is skipped, so a second override of
            // it records no replaced installer here. Both overrides remain live and CheckConflicts
            // reports them.
            if (c.type != type || c.replaced) continue;
            c.replaced = true;
            taken = true;
        }
        if (!taken) return;
        override.replaces.push_back(InstallerOf(from));
        // Left with lifecycle contracts only, the replaced binding is dropped altogether.
        const bool serves = std::any_of(from.contracts.begin(), from.contracts.end(), [](const auto& c) {
            return !c.replaced && !detail::IsLifecycleContract(c.type);
        });
        if (!serves)
            for (auto& c : from.contracts) c.replaced = true;
    };
    for (const auto& existing : bindings_) {
        // Two ordinary bindings, or two overrides, leave each other alone here; a clash between
        // them is found at Start.
        if (existing->isOverride == isOverride) continue;
        detail::Binding& override = isOverride ? *binding : *existing;
        detail::Binding& other = isOverride ? *existing : *binding;
        for (const auto& c : override.contracts) {
            if (detail::IsLifecycleContract(c.type)) continue;
            take(other, c.type, override);
        }
    }
    if (started_ && IsLifecycle(*binding))
        spdlog::warn("Binding of {} under a lifecycle contract was added after start; it gets no lifecycle calls",
                     ContractList(*binding));
    Index(*binding);
    bindings_.push_back(std::move(binding));
    return *bindings_.back();
}

// Replaced contracts stay in the index, since an override may arrive later; readers filter with
// HasContract instead.
void Container::Index(detail::Binding& binding) {
    for (size_t i = 0; i < binding.contracts.size(); ++i) {
        const std::type_index type = binding.contracts[i].type;
        bool listed = false;
        // A contract listed twice in one binding is indexed once, otherwise FindNearest would
        // count that binding twice and call the request ambiguous.
        for (size_t j = 0; j < i && !listed; ++j) listed = binding.contracts[j].type == type;
        if (!listed) byContract_[type].push_back(&binding);
    }
}

// The list's address survives the insertion of other contracts into the unordered_map, which
// ResolveAll relies on while factories may add bindings.
const std::vector<detail::Binding*>* Container::BindingsOf(std::type_index contract) const {
    auto it = byContract_.find(contract);
    return it == byContract_.end() ? nullptr : &it->second;
}

// The resolution stack is kept on the topmost container, so a cycle that crosses from a
// sub-container into its parent is still seen.
Container& Container::Root() {
    Container* c = this;
    while (c->parent_) c = c->parent_;
    return *c;
}

// The frame of the object being built now, which is the requester; null when the request comes
// from outside any construction. The pointer is good only until the next push.
const Container::Frame* Container::TopFrame() {
    Container& root = Root();
    return root.frames_.empty() ? nullptr : &root.frames_.back();
}

std::unique_ptr<Container> Container::CreateSubContainer() {
    auto child = std::make_unique<Container>();
    child->parent_ = this;
    // Copies bypass AddBinding, so they keep their recorded installer, override state and replaced
    // contracts. Bindings marked after this call do not reach this child.
    for (const auto& b : bindings_) {
        if (!b->copyIntoSubContainers) continue;
        auto copy = std::make_unique<detail::Binding>(*b);
        // Keeping the parent's object would make the child share it. A FromInstance copy still
        // serves the same instance, as its factory holds it.
        copy->single.reset();
        copy->started.reset();
        child->Index(*copy);
        child->bindings_.push_back(std::move(copy));
    }
    return child;
}

// The nearest container with a match decides, even if an ancestor has more. The caller gets the
// count, so that several matches there become an error rather than a silent pick. Asking a root
// container for its parent's bindings gives an empty Match.
Container::Match Container::FindNearest(std::type_index contract, LookupSource source) {
    Match found;
    const Frame* top = TopFrame();
    Container* start = source == LookupSource::Parent ? parent_ : this;
    for (Container* c = start; c; c = c->parent_) {
        if (const auto* list = c->BindingsOf(contract)) {
            for (detail::Binding* b : *list) {
                if (!b->HasContract(contract)) continue;
                // A targeted binding that does not fit counts as absent, so the search can go on
                // to the parent. The target must be the exact type being built, and a request from
                // outside any construction never fits.
                if (b->whenInjectedInto && (!top || top->type != *b->whenInjectedInto)) continue;
                if (!found.first) found.first = b;
                ++found.count;
            }
        }
        if (found.count > 0) {
            found.owner = c;
            return found;
        }
        if (source == LookupSource::Local) break;
    }
    return found;
}

// ResolveImpl asks this after FindNearest has come back empty, so an ordinary binding in an
// ancestor wins over an open-generic one here.
Container* Container::FindOpenGeneric(std::type_index family, LookupSource source) {
    Container* start = source == LookupSource::Parent ? parent_ : this;
    for (Container* c = start; c; c = c->parent_) {
        if (std::find(c->openGenerics_.begin(), c->openGenerics_.end(), family) != c->openGenerics_.end()) return c;
        if (source == LookupSource::Local) break;
    }
    return nullptr;
}

// Ignores WhenInjectedInto targets and the number of matches, so true does not promise that
// Resolve will succeed for the caller.
bool Container::HasBindingImpl(std::type_index contract, LookupSource source,
                               std::optional<std::type_index> family) const {
    // The container is not stored as a binding of itself; this mirrors the special case in
    // ResolveImpl.
    if (contract == typeid(Container)) return source != LookupSource::Parent || parent_;
    const Container* start = source == LookupSource::Parent ? parent_ : this;
    for (const Container* c = start; c; c = c->parent_) {
        if (const auto* list = c->BindingsOf(contract))
            for (const detail::Binding* b : *list)
                if (b->HasContract(contract)) return true;
        if (family && std::find(c->openGenerics_.begin(), c->openGenerics_.end(), *family) != c->openGenerics_.end())
            return true;
        if (source == LookupSource::Local) break;
    }
    return false;
}

// `this` is the container that was asked and goes into the context; `owner` holds the binding and
// supplies the dependencies. The result points at the concrete object, not yet at a contract.
std::shared_ptr<void> Container::AcquireConcrete(detail::Binding& b, Container& owner, std::type_index contract,
                                                 const std::string& contractName) {
    if (b.scope == Scope::Single && b.single) return b.single;
    if (!b.factory) ThrowNoSource(b);
    // Read before the guard below pushes: afterwards the top frame would be b itself rather than
    // its requester, and the push may move the frames.
    const Frame* top = TopFrame();
    InjectContext ctx{*this, top ? *top->name : std::string(), top ? *top->shortName : std::string(), contract,
                      contractName};
    std::shared_ptr<void> object;
    {
        // The frame covers just the factory call. It is gone when the null check builds its path,
        // so b's name appears there once.
        FrameGuard frame(Root(), &b, b.concreteType, b.concreteName, b.concreteShortName);
        object = b.factory(owner, ctx);
    }
    if (!object)
        throw ResolveException(fmt::format("The source of {} returned no object. Resolution path: {}", DisplayName(b),
                                           PathTo(b.concreteName)));
    // Stored after success, so a factory that throws or returns null runs again on the next
    // request.
    if (b.scope == Scope::Single) b.single = object;
    return object;
}

std::shared_ptr<void> Container::Acquire(detail::Binding& b, Container& owner, std::type_index contract,
                                         const std::string& contractName) {
    std::shared_ptr<void> object = AcquireConcrete(b, owner, contract, contractName);
    const detail::Binding::Contract* c = b.FindContract(contract);
    // The caller turns the void pointer straight back into the contract type, so it must point at
    // that base, which under multiple inheritance may lie at another address than the object. b
    // must serve `contract`.
    return c->cast(object);
}

// With A building B and B asking for C, PathTo("C") gives "A -> B -> C"; with an empty stack it
// gives "C".
std::string Container::PathTo(const std::string& last) {
    std::string path;
    for (const Frame& f : Root().frames_) path += *f.name + " -> ";
    return path + last;
}

void Container::ThrowUnresolved(const std::string& typeName, LookupSource source) {
    const char* where = source == LookupSource::Local    ? " in this container"
                        : source == LookupSource::Parent ? " in the parent containers"
                                                         : "";
    throw ResolveException(
        fmt::format("Unable to resolve '{}': no binding{}. Resolution path: {}", typeName, where, PathTo(typeName)));
}

void Container::ThrowAmbiguous(const std::string& typeName, size_t count) {
    throw ResolveException(fmt::format("Found {} bindings for '{}' where one object was requested. Resolution path: {}",
                                       count, typeName, PathTo(typeName)));
}

// Reached when a builder was left without a source, or when To<Impl>() needs extra arguments and
// WithArguments was not called. The contracts are named because the concrete class may be unset.
void Container::ThrowNoSource(const detail::Binding& binding) {
    throw InvalidOperationException(fmt::format("The binding of {} has no source", ContractList(binding)));
}

void Container::Install(Installer& installer) {
    std::string name = installer.Name();
    InstallNamed(installer, name.empty() ? RuntimeTypeName(typeid(installer)) : std::move(name));
}

// Nested installers stack up, so a binding is credited to the innermost and the outer name returns
// afterwards. The pop on failure keeps a failed installer's name off later bindings; those it
// already made stay.
void Container::InstallNamed(Installer& installer, std::string name) {
    installing_.push_back(std::move(name));
    try {
        installer.InstallBindings(*this);
    } catch (...) {
        installing_.pop_back();
        throw;
    }
    installing_.pop_back();
}

std::string Container::CurrentInstaller() const {
    return installing_.empty() ? std::string(kNoInstaller) : installing_.back();
}

// A live binding of IFoo and ITickable gives two records with the same concrete class, the second
// marked as lifecycle.
std::vector<BindingRecord> Container::Bindings() const {
    std::vector<BindingRecord> out;
    for (const auto& b : bindings_) {
        for (const auto& c : b->contracts) {
            if (c.replaced) continue;
            out.push_back(BindingRecord{c.name, b->concreteName, InstallerOf(*b), detail::IsLifecycleContract(c.type),
                                        b->isOverride, b->replaces});
        }
    }
    return out;
}

// Gathers the problems of this container into one exception, a line for each, instead of stopping
// at the first.
void Container::CheckConflicts() const {
    // Per contract, in the order first bound: the live bindings serving it.
    std::vector<std::type_index> order;
    std::map<std::type_index, std::pair<std::string, std::vector<const detail::Binding*>>> serving;
    for (const auto& b : bindings_) {
        for (const auto& c : b->contracts) {
            if (c.replaced || detail::IsLifecycleContract(c.type)) continue;
            // An existing entry is left as it is, so `order` gets a contract once.
            auto [it, added] = serving.try_emplace(c.type, c.name, std::vector<const detail::Binding*>{});
            if (added) order.push_back(c.type);
            it->second.second.push_back(b.get());
        }
    }
    std::vector<std::string> lines;
    for (const auto& type : order) {
        const auto& [name, list] = serving.at(type);
        bool collide = false;
        for (size_t i = 0; i < list.size() && !collide; ++i)
            for (size_t j = i + 1; j < list.size() && !collide; ++j) collide = Collide(*list[i], *list[j]);
        if (collide) {
            std::vector<std::string> installers;
            for (const auto* b : list) installers.push_back(InstallerOf(*b));
            // The list does not mix the two kinds: AddBinding marks an ordinary binding's contract
            // as replaced whenever an override here lists it.
            const bool overrides = std::all_of(list.begin(), list.end(), [](auto* b) { return b->isOverride; });
            lines.push_back(fmt::format("Contract '{}' is {} twice in one container: {}", name,
                                        overrides ? "overridden" : "bound", JoinNames(installers)));
        }
        // Of two overrides of one contract, the second may have replaced nothing because the first
        // took it; skipping here avoids a second message for the same mistake.
        if (collide) continue;
        for (const auto* b : list)
            if (b->isOverride && b->replaces.empty())
                lines.push_back(fmt::format("Override of '{}' by {} replaces no binding", name, InstallerOf(*b)));
    }
    if (lines.empty()) return;
    std::string message;
    for (const auto& line : lines) message += (message.empty() ? "" : "\n") + line;
    throw BindingConflictException(message);
}

// Works in phases: check, create, collect, initialize. The eager objects of this container
// therefore exist before the first Initialize runs.
void Container::Start() {
    if (started_) throw InvalidOperationException("The container is already started");
    for (const auto& b : bindings_)
        if (b->Live() && !b->factory) ThrowNoSource(*b);
    CheckConflicts();
    // Set before creation, so AddBinding warns about lifecycle bindings made by a factory below,
    // and a nested Start throws.
    started_ = true;
    // Creation may add bindings (an installer-made object binding more); only the ones present now are started.
    const size_t count = bindings_.size();
    for (size_t i = 0; i < count; ++i) {
        // The reference stays valid if creation grows bindings_, since the vector holds pointers.
        detail::Binding& b = *bindings_[i];
        if (!b.Live() || (!IsLifecycle(b) && !b.nonLazy)) continue;
        // Live() guarantees a match. This contract is the one the factory sees as requested.
        const auto& first = *std::find_if(b.contracts.begin(), b.contracts.end(), [](auto& c) { return !c.replaced; });
        // Keeps the concrete pointer, because the casts below start from it. A single binding
        // shares this object with Resolve; for a transient one it is an extra object, and those
        // resolved later get no lifecycle calls.
        b.started = AcquireConcrete(b, *this, first.type, first.name);
    }
    for (size_t i = 0; i < count; ++i) {
        detail::Binding& b = *bindings_[i];
        if (!b.started) continue;
        const std::string name = DisplayName(b);
        // One object may enter several lists, each time through the pointer for that interface.
        if (auto* c = b.FindContract(typeid(IInitializable)))
            initializables_.emplace_back(name, std::static_pointer_cast<IInitializable>(c->cast(b.started)));
        if (auto* c = b.FindContract(typeid(ITickable)))
            tickables_.emplace_back(name, std::static_pointer_cast<ITickable>(c->cast(b.started)));
        if (auto* c = b.FindContract(typeid(IDisposable)))
            disposables_.emplace_back(name, std::static_pointer_cast<IDisposable>(c->cast(b.started)));
    }
    for (auto& [name, object] : initializables_) {
        try {
            object->Initialize();
        } catch (...) {
            // The object remains in the other lists, so it is still ticked and disposed after a
            // failed Initialize.
            spdlog::error("{}.Initialize failed: {}", name, DescribeException(std::current_exception()));
        }
    }
}

// Does nothing before Start or after Dispose.
void Container::TickAll() {
    if (!started_ || disposed_) return;
    const size_t count = tickables_.size();
    for (size_t i = 0; i < count; ++i) {
        try {
            tickables_[i].second->Tick();
        } catch (...) {
            spdlog::error("{}.Tick failed: {}", tickables_[i].first, DescribeException(std::current_exception()));
        }
    }
}

void Container::Dispose() {
    if (disposed_) return;
    // Set before the calls, so a Dispose that calls back into the container returns at once.
    disposed_ = true;
    for (auto it = disposables_.rbegin(); it != disposables_.rend(); ++it) {
        try {
            it->second->Dispose();
        } catch (...) {
            spdlog::error("{}.Dispose failed: {}", it->first, DescribeException(std::current_exception()));
        }
    }
    // Releases the references held by the lists; the bindings still hold their started and single
    // objects until the container is destroyed.
    tickables_.clear();
    initializables_.clear();
    disposables_.clear();
}

}  // namespace tessaline::engine::di
