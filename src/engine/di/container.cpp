#include "engine/di/container.hpp"

#include <algorithm>

#include <fmt/format.h>
#include <spdlog/spdlog.h>

namespace tessaline::engine::di {

namespace {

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

std::string DisplayName(const detail::Binding& b) {
    return b.concreteName.empty() ? ContractList(b) : b.concreteName;
}

}  // namespace

Container::Container() = default;

Container::~Container() {
    if (started_ && !disposed_) Dispose();
}

Container::FrameGuard::FrameGuard(Container& root, const detail::Binding* binding, std::type_index type,
                                  std::string name, std::string shortName)
    : root_(root) {
    for (const Frame& f : root.frames_) {
        const bool same = binding ? f.binding == binding : (!f.binding && f.type == type);
        if (same) {
            std::string path;
            for (const Frame& g : root.frames_) path += g.name + " -> ";
            path += name;
            throw ResolveException(fmt::format("Circular dependency detected: {}", path));
        }
    }
    root.frames_.push_back(Frame{binding, type, std::move(name), std::move(shortName)});
}

Container::FrameGuard::~FrameGuard() {
    root_.frames_.pop_back();
}

detail::Binding& Container::AddBinding(std::vector<detail::Binding::Contract> contracts) {
    auto binding = std::make_unique<detail::Binding>();
    binding->contracts = std::move(contracts);
    if (started_ && IsLifecycle(*binding))
        spdlog::warn(
            "Binding of {} under a lifecycle contract was added after start; it gets no lifecycle calls",
            ContractList(*binding));
    bindings_.push_back(std::move(binding));
    return *bindings_.back();
}

Container& Container::Root() {
    Container* c = this;
    while (c->parent_) c = c->parent_;
    return *c;
}

const Container::Frame* Container::TopFrame() {
    Container& root = Root();
    return root.frames_.empty() ? nullptr : &root.frames_.back();
}

std::unique_ptr<Container> Container::CreateSubContainer() {
    auto child = std::make_unique<Container>();
    child->parent_ = this;
    for (const auto& b : bindings_) {
        if (!b->copyIntoSubContainers) continue;
        auto copy = std::make_unique<detail::Binding>(*b);
        copy->single.reset();
        copy->started.reset();
        child->bindings_.push_back(std::move(copy));
    }
    return child;
}

std::vector<detail::Binding*> Container::FindNearest(std::type_index contract, LookupSource source,
                                                     Container*& owner) {
    std::vector<detail::Binding*> found;
    const Frame* top = TopFrame();
    Container* start = source == LookupSource::Parent ? parent_ : this;
    for (Container* c = start; c; c = c->parent_) {
        for (const auto& b : c->bindings_) {
            if (!b->HasContract(contract)) continue;
            if (b->whenInjectedInto && (!top || top->type != *b->whenInjectedInto)) continue;
            found.push_back(b.get());
        }
        if (!found.empty()) {
            owner = c;
            return found;
        }
        if (source == LookupSource::Local) break;
    }
    owner = nullptr;
    return found;
}

Container* Container::FindOpenGeneric(std::type_index family, LookupSource source) {
    Container* start = source == LookupSource::Parent ? parent_ : this;
    for (Container* c = start; c; c = c->parent_) {
        if (std::find(c->openGenerics_.begin(), c->openGenerics_.end(), family) != c->openGenerics_.end())
            return c;
        if (source == LookupSource::Local) break;
    }
    return nullptr;
}

bool Container::HasBindingImpl(std::type_index contract, LookupSource source,
                               std::optional<std::type_index> family) const {
    if (contract == typeid(Container)) return source != LookupSource::Parent || parent_;
    const Container* start = source == LookupSource::Parent ? parent_ : this;
    for (const Container* c = start; c; c = c->parent_) {
        for (const auto& b : c->bindings_)
            if (b->HasContract(contract)) return true;
        if (family &&
            std::find(c->openGenerics_.begin(), c->openGenerics_.end(), *family) != c->openGenerics_.end())
            return true;
        if (source == LookupSource::Local) break;
    }
    return false;
}

std::shared_ptr<void> Container::AcquireConcrete(detail::Binding& b, Container& owner,
                                                 std::type_index contract, const std::string& contractName) {
    if (b.scope == Scope::Single && b.single) return b.single;
    if (!b.factory) ThrowNoSource(b);
    const Frame* top = TopFrame();
    InjectContext ctx{*this, top ? top->name : std::string(), top ? top->shortName : std::string(), contract,
                      contractName};
    std::shared_ptr<void> object;
    {
        FrameGuard frame(Root(), &b, b.concreteType, b.concreteName, b.concreteShortName);
        object = b.factory(owner, ctx);
    }
    if (!object)
        throw ResolveException(fmt::format("The source of {} returned no object. Resolution path: {}",
                                           DisplayName(b), PathTo(b.concreteName)));
    if (b.scope == Scope::Single) b.single = object;
    return object;
}

std::shared_ptr<void> Container::Acquire(detail::Binding& b, Container& owner, std::type_index contract,
                                         const std::string& contractName) {
    std::shared_ptr<void> object = AcquireConcrete(b, owner, contract, contractName);
    const detail::Binding::Contract* c = b.FindContract(contract);
    return c->cast(object);
}

std::string Container::PathTo(const std::string& last) {
    std::string path;
    for (const Frame& f : Root().frames_) path += f.name + " -> ";
    return path + last;
}

void Container::ThrowUnresolved(const std::string& typeName, LookupSource source) {
    const char* where = source == LookupSource::Local    ? " in this container"
                        : source == LookupSource::Parent ? " in the parent containers"
                                                         : "";
    throw ResolveException(fmt::format("Unable to resolve '{}': no binding{}. Resolution path: {}", typeName,
                                       where, PathTo(typeName)));
}

void Container::ThrowAmbiguous(const std::string& typeName, size_t count) {
    throw ResolveException(
        fmt::format("Found {} bindings for '{}' where one object was requested. Resolution path: {}", count,
                    typeName, PathTo(typeName)));
}

void Container::ThrowNoSource(const detail::Binding& binding) {
    throw InvalidOperationException(fmt::format("The binding of {} has no source", ContractList(binding)));
}

void Container::Start() {
    if (started_) throw InvalidOperationException("The container is already started");
    for (const auto& b : bindings_)
        if (!b->factory) ThrowNoSource(*b);
    started_ = true;
    // Creation may add bindings (an installer-made object binding more); only the ones present now are
    // started.
    const size_t count = bindings_.size();
    for (size_t i = 0; i < count; ++i) {
        detail::Binding& b = *bindings_[i];
        if (!IsLifecycle(b) && !b.nonLazy) continue;
        const auto& first = b.contracts.front();
        b.started = AcquireConcrete(b, *this, first.type, first.name);
    }
    for (size_t i = 0; i < count; ++i) {
        detail::Binding& b = *bindings_[i];
        if (!b.started) continue;
        const std::string name = DisplayName(b);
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
            spdlog::error("{}.Initialize failed: {}", name, DescribeException(std::current_exception()));
        }
    }
}

void Container::TickAll() {
    if (!started_ || disposed_) return;
    const size_t count = tickables_.size();
    for (size_t i = 0; i < count; ++i) {
        try {
            tickables_[i].second->Tick();
        } catch (...) {
            spdlog::error("{}.Tick failed: {}", tickables_[i].first,
                          DescribeException(std::current_exception()));
        }
    }
}

void Container::Dispose() {
    if (disposed_) return;
    disposed_ = true;
    for (auto it = disposables_.rbegin(); it != disposables_.rend(); ++it) {
        try {
            it->second->Dispose();
        } catch (...) {
            spdlog::error("{}.Dispose failed: {}", it->first, DescribeException(std::current_exception()));
        }
    }
    tickables_.clear();
    initializables_.clear();
    disposables_.clear();
}

}  // namespace tessaline::engine::di
