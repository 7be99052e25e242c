#include "engine/content/content_system.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "engine/tasks/scheduler.hpp"

namespace tessaline::engine::content {
namespace fs = std::filesystem;

namespace detail {

void OperationBase::Execute() noexcept {
    if (done) return;
    try {
        if (work) work();
    } catch (...) {
        error = std::current_exception();
    }
    work = nullptr;
    done = true;
    finished.TrySetResult();
}

struct ContentState {
    fs::path root;
    ContentCatalog catalog;
    std::map<std::string, ContentSystem::Loader> loaders;
    std::map<std::string, std::shared_ptr<AssetOperation>> loads;  // live loads by address
    std::set<std::string> cachedBundles;
    std::size_t fileReads = 0;

    bool BundleInUse(const std::string& bundle) const {
        for (const auto& [address, op] : loads) {
            if (op->done && !op->error &&
                std::find(op->bundles.begin(), op->bundles.end(), bundle) != op->bundles.end())
                return true;
        }
        return false;
    }
};

}  // namespace detail

namespace {

ContentSystem* g_current = nullptr;

// Runs the operation at the next frame's task phase, or now when no frame loop runs.
tasks::Task<void> ExecuteNextFrame(std::shared_ptr<detail::OperationBase> op) {
    try {
        co_await tasks::NextFrame();
    } catch (...) {
        // The loop is shutting down: finish now rather than leave awaiters hanging.
    }
    op->Execute();
}

void Schedule(const std::shared_ptr<detail::OperationBase>& op) {
    if (tasks::Scheduler::Current()) {
        ExecuteNextFrame(op).Forget();
    } else {
        op->Execute();
    }
}

std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw KeyNotFoundException("Content file not found: " + path.string());
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void RegisterBuiltInLoaders(detail::ContentState& s) {
    s.loaders["bytes"] = [](const ResourceLocation&, std::vector<std::uint8_t> bytes) -> AssetPtr {
        return std::make_shared<BytesAsset>(std::move(bytes));
    };
    s.loaders["text"] = [](const ResourceLocation&, std::vector<std::uint8_t> bytes) -> AssetPtr {
        return std::make_shared<TextAsset>(std::string(bytes.begin(), bytes.end()));
    };
    s.loaders["json"] = [](const ResourceLocation& loc, std::vector<std::uint8_t> bytes) -> AssetPtr {
        std::string text(bytes.begin(), bytes.end());
        auto json = nlohmann::ordered_json::parse(text, nullptr, false);
        if (json.is_discarded()) throw FormatException("Content at \"" + loc.primaryKey + "\" is not valid JSON");
        return std::make_shared<JsonAsset>(std::move(text), std::move(json));
    };
}

}  // namespace

tasks::Task<void> OperationHandle::Completion() const {
    if (!op_) {
        tasks::TaskCompletionSource<void> none;
        none.TrySetResult();
        return none.GetTask();
    }
    return op_->Finished();
}

void OperationHandle::Release() {
    if (!IsValid()) {
        spdlog::warn("Content: release of an invalid operation handle ({})", Key());
        op_.reset();
        return;
    }
    auto op = std::move(op_);
    if (op->release) {
        op->release();
    } else {
        op->released = true;
    }
}

ContentSystem::ContentSystem(fs::path contentRoot)
    : ContentSystem(contentRoot, ContentCatalog::LoadFile(contentRoot, contentRoot / "catalog.json")) {}

ContentSystem::ContentSystem(fs::path contentRoot, ContentCatalog catalog)
    : state_(std::make_shared<detail::ContentState>()) {
    state_->root = std::move(contentRoot);
    state_->catalog = std::move(catalog);
    RegisterBuiltInLoaders(*state_);
}

ContentSystem::~ContentSystem() {
    if (g_current == this) g_current = nullptr;
}

void ContentSystem::RegisterLoader(const std::string& type, Loader loader) {
    state_->loaders[type] = std::move(loader);
}

std::shared_ptr<detail::AssetOperation> ContentSystem::StartLoad(const std::string& address) {
    if (auto it = state_->loads.find(address); it != state_->loads.end() && !it->second->released) {
        ++it->second->refCount;
        return it->second;
    }
    auto op = std::make_shared<detail::AssetOperation>();
    op->key = address;
    std::weak_ptr<detail::ContentState> weakState = state_;
    std::weak_ptr<detail::AssetOperation> weakOp = op;
    op->work = [weakState, weakOp, address] {
        auto s = weakState.lock();
        auto self = weakOp.lock();
        if (!s || !self) throw InvalidOperationException("The content system is gone");
        const auto forget = [&] {
            if (auto it = s->loads.find(address); it != s->loads.end() && it->second == self) s->loads.erase(it);
        };
        try {
            const ResourceLocation* loc = s->catalog.Find(address);
            if (!loc) throw KeyNotFoundException("No catalog entry for the address \"" + address + "\"");
            const auto loader = s->loaders.find(loc->type);
            if (loader == s->loaders.end())
                throw InvalidOperationException("No loader for content type \"" + loc->type + "\" (" + address + ")");
            ++s->fileReads;
            auto asset = loader->second(*loc, ReadBytes(s->root / loc->file));
            if (!asset) throw InvalidOperationException("The loader gave no content for \"" + address + "\"");
            asset->SetName(address);
            self->asset = std::move(asset);
            self->bundles = loc->dependencies;
            for (const auto& b : loc->dependencies) s->cachedBundles.insert(b);
        } catch (...) {
            forget();  // a failed load is not kept
            throw;
        }
    };
    op->release = [weakState, weakOp, address] {
        auto self = weakOp.lock();
        if (!self || self->released) return;
        if (--self->refCount > 0) return;
        self->released = true;
        self->asset.reset();
        if (auto s = weakState.lock()) {
            if (auto it = s->loads.find(address); it != s->loads.end() && it->second == self) s->loads.erase(it);
        }
    };
    state_->loads[address] = op;
    Schedule(op);
    return op;
}

template <class R>
AsyncOperationHandle<R> ContentSystem::StartValue(const std::string& key, std::function<R()> work) {
    auto op = std::make_shared<detail::ValueOperation<R>>();
    op->key = key;
    std::weak_ptr<detail::ValueOperation<R>> weakOp = op;
    op->work = [weakOp, work = std::move(work)] {
        if (auto self = weakOp.lock()) self->value = work();
    };
    Schedule(op);
    return AsyncOperationHandle<R>(op);
}

AsyncOperationHandle<std::vector<ResourceLocation>> ContentSystem::LoadResourceLocationsAsync(const std::string& key) {
    std::weak_ptr<detail::ContentState> weakState = state_;
    return StartValue<std::vector<ResourceLocation>>(key, [weakState, key] {
        auto s = weakState.lock();
        if (!s) throw InvalidOperationException("The content system is gone");
        return s->catalog.Locate(key);
    });
}

AsyncOperationHandle<bool> ContentSystem::ClearDependencyCacheAsync(const ResourceLocation& location) {
    std::weak_ptr<detail::ContentState> weakState = state_;
    return StartValue<bool>(location.primaryKey, [weakState, location] {
        auto s = weakState.lock();
        if (!s) throw InvalidOperationException("The content system is gone");
        for (const auto& bundle : location.dependencies) {
            if (s->BundleInUse(bundle)) throw InvalidOperationException("The bundle \"" + bundle + "\" is in use");
        }
        for (const auto& bundle : location.dependencies) s->cachedBundles.erase(bundle);
        return true;
    });
}

AsyncOperationHandle<bool> ContentSystem::ClearDependencyCacheAsync(const std::string& key) {
    std::weak_ptr<detail::ContentState> weakState = state_;
    return StartValue<bool>(key, [weakState, key] {
        auto s = weakState.lock();
        if (!s) throw InvalidOperationException("The content system is gone");
        const auto locations = s->catalog.Locate(key);
        if (locations.empty()) throw KeyNotFoundException("No locations for \"" + key + "\"");
        for (const auto& loc : locations) {
            for (const auto& bundle : loc.dependencies) {
                if (s->BundleInUse(bundle)) throw InvalidOperationException("The bundle \"" + bundle + "\" is in use");
            }
        }
        for (const auto& loc : locations) {
            for (const auto& bundle : loc.dependencies) s->cachedBundles.erase(bundle);
        }
        return true;
    });
}

AsyncOperationHandle<std::vector<std::string>> ContentSystem::CheckForCatalogUpdates() {
    return StartValue<std::vector<std::string>>("CheckForCatalogUpdates", [] { return std::vector<std::string>{}; });
}

AsyncOperationHandle<std::vector<std::string>> ContentSystem::UpdateCatalogs(std::vector<std::string> catalogs) {
    return StartValue<std::vector<std::string>>("UpdateCatalogs",
                                                [catalogs = std::move(catalogs)] { return catalogs; });
}

const ContentCatalog& ContentSystem::Catalog() const { return state_->catalog; }
const fs::path& ContentSystem::Root() const { return state_->root; }

int ContentSystem::ReferenceCount(const std::string& address) const {
    const auto it = state_->loads.find(address);
    return it == state_->loads.end() || it->second->released ? 0 : it->second->refCount;
}

std::size_t ContentSystem::FileReads() const { return state_->fileReads; }

bool ContentSystem::IsBundleCached(const std::string& bundle) const { return state_->cachedBundles.count(bundle) > 0; }

ContentSystem* ContentSystem::Current() { return g_current; }
void ContentSystem::SetCurrent(ContentSystem* system) { g_current = system; }

}  // namespace tessaline::engine::content
