/*
 * Loads content by address and keeps the handle of each successful load, so that later requests
 * are served from it. LoadAssetAs checks the address's locations, then answers from the cache or
 * starts a load. The removal methods release handles first and then clear the bundle cache
 * location by location. Coroutines share the handle list without a lock, so it can change at any
 * await that suspends, and nothing pointing into it may be kept across one.
 */
#include "foundation/assets/content_asset_provider.hpp"

#include "engine/core/exceptions.hpp"
#include "engine/tasks/scheduler.hpp"
#include "foundation/assets/cancellable_await.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"

namespace tessaline::foundation::assets {
namespace content = engine::content;
namespace tasks = engine::tasks;
using logging::LogError;
using logging::LogInformation;
using logging::LogWarning;

namespace {

// The release callback holds a raw provider pointer. The weak flag expires with the provider, so
// the callback is not run on a destroyed one.
tasks::Task<void> ReleaseAfterOneFrame(std::weak_ptr<bool> alive, std::function<void()> release) {
    try {
        co_await tasks::NextFrame();
    } catch (...) {
        // The loop is going away: release now.
    }
    if (!alive.expired()) release();
}

}  // namespace

ContentAssetProvider::ContentAssetProvider(std::shared_ptr<content::ContentSystem> content,
                                           std::shared_ptr<logging::ILogger> logger)
    : _content(std::move(content)),
      _logger(logger ? std::move(logger) : logging::LogManager::GetLogger<ContentAssetProvider>()) {
    if (!_content) throw engine::ArgumentNullException("content");
}

ContentAssetProvider::~ContentAssetProvider() = default;

// The pointer leads into the vector and is good only until an entry is added or erased, so use it
// before the next await.
ContentAssetProvider::Entry* ContentAssetProvider::Find(const std::string& address) {
    for (auto& entry : _handles) {
        if (entry.first == address) return &entry;
    }
    return nullptr;
}

std::vector<std::string> ContentAssetProvider::CachedAddresses() const {
    std::vector<std::string> out;
    out.reserve(_handles.size());
    for (const auto& entry : _handles) out.push_back(entry.first);
    return out;
}

tasks::Task<content::AssetPtr> ContentAssetProvider::LoadAssetAs(std::string address, TypeCheck isType,
                                                                 tasks::CancellationToken token) {
    token.ThrowIfCancellationRequested();

    auto locations = _content->LoadResourceLocationsAsync(address);
    co_await detail::AwaitOrCancel(locations.Completion(), token);
    // Worked out before the release, so the handle is not read afterwards.
    const bool none = locations.Status() != content::AsyncOperationStatus::Succeeded || locations.Result().empty();
    locations.Release();
    // Missing locations are only logged; the cache lookup or the load below still decides the
    // result.
    if (none) LogError(_logger, "No resource locations found for address: " + address);

    if (Entry* cached = Find(address)) {
        // Copied, since another coroutine may change the list during the await and leave the entry
        // pointer dangling.
        auto handle = cached->second;
        if (!handle.IsDone()) co_await detail::AwaitOrCancel(handle.Completion(), token);
        auto result = handle.Result();
        // A cached asset of another type gives null but stays cached for callers that ask for its
        // own type.
        if (result && isType(*result)) co_return result;
        co_return nullptr;
    }

    auto handle = _content->LoadAssetAsync<content::Asset>(address);
    try {
        co_await detail::AwaitOrCancel(handle.Completion(), token);
    } catch (...) {
        handle.Release();  // cancelled: the cache is left as it was
        throw;
    }
    auto result = handle.Result();
    // Content of the wrong type counts as a failed load: it is released and not cached, so a later
    // request loads it afresh.
    if (handle.Status() != content::AsyncOperationStatus::Succeeded || !result || !isType(*result)) {
        LogWarning(_logger, "Failed to load asset at address: " + address);
        handle.Release();
        co_return nullptr;
    }
    if (Find(address)) {
        handle.Release();  // an overlapping load cached it meanwhile: one entry per address
    } else {
        // The handle is not released on this path; ReleaseAsset or ReleaseAll does that later.
        _handles.emplace_back(address, handle);
    }
    co_return result;
}

void ContentAssetProvider::ReleaseAsset(const std::string& address) {
    for (auto it = _handles.begin(); it != _handles.end(); ++it) {
        if (it->first != address) continue;
        it->second.Release();
        // Erasing invalidates the iterator, and an address has only one entry, so the search ends
        // here.
        _handles.erase(it);
        LogInformation(_logger, "Released asset: " + address);
        return;
    }
    LogWarning(_logger, "Asset not found in cache: " + address);
}

tasks::Task<void> ContentAssetProvider::ClearBundleCache(std::string key, tasks::CancellationToken token) {
    auto locations = _content->LoadResourceLocationsAsync(key);
    co_await detail::AwaitOrCancel(locations.Completion(), token);
    if (locations.Status() == content::AsyncOperationStatus::Succeeded && !locations.Result().empty()) {
        // A copy, so the loop does not read through the handle while it awaits each clearing.
        const auto list = locations.Result();
        for (const auto& location : list) {
            auto clear = _content->ClearDependencyCacheAsync(location);
            // Awaited without the token: cancellation can interrupt the lookup above, but not the
            // clearing once it has begun. A location that fails is logged and the loop goes on.
            co_await clear.Completion();
            if (clear.Status() == content::AsyncOperationStatus::Succeeded) {
                LogWarning(_logger, "[QA LOG] Cleared cache for: " + location.primaryKey);
            } else {
                LogWarning(_logger, "[QA LOG] Failed to clear cache for: " + location.primaryKey);
            }
        }
        locations.Release();
    } else {
        LogWarning(_logger, "No locations found for: " + key);
    }
}

tasks::Task<void> ContentAssetProvider::RemovedEventResources(std::string resourceId) {
    // Released first, so the provider no longer holds the content when its bundle cache is
    // cleared. An address that is not cached only logs a warning, and the clearing still runs.
    ReleaseAsset(resourceId);
    co_await ClearBundleCache(resourceId, {});
}

tasks::Task<void> ContentAssetProvider::RemovedAllEventsResources(std::vector<std::string> regularEventsResourcesKeys) {
    for (const auto& key : regularEventsResourcesKeys) {
        if (key.empty()) {
            // An empty key is contained in every address: it would release all content.
            LogWarning(_logger, "Skipped an empty event resources key");
            continue;
        }
        const int n = static_cast<int>(_handles.size());
        // Walks backwards because each match erases its own entry: with three entries, erasing
        // index 2 leaves 0 and 1 in place. The addresses are read anew on each pass since the
        // await may let the cache change; if it has shrunk to one entry, index 1 is skipped.
        for (int i = n - 1; i >= 0; --i) {
            const auto addresses = CachedAddresses();
            if (i >= static_cast<int>(addresses.size())) continue;
            // Matches anywhere in the address, so the key "event_1" also removes "event_12/icon".
            if (addresses[i].find(key) != std::string::npos) co_await RemovedEventResources(addresses[i]);
        }
    }
}

void ContentAssetProvider::ReleaseAll() {
    // The list is emptied before the first release, so anything that looks at the cache meanwhile
    // finds no half-released entries.
    auto handles = std::move(_handles);
    _handles.clear();
    for (auto& entry : handles) entry.second.Release();
}

void ContentAssetProvider::Dispose() {
    // With no scheduler there is no next frame to wait for, so the release cannot be deferred.
    if (!engine::tasks::Scheduler::Current()) {
        ReleaseAll();
        return;
    }
    ReleaseAfterOneFrame(_alive, [this] { ReleaseAll(); }).Forget();
}

}  // namespace tessaline::foundation::assets
