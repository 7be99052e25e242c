#pragma once
// Addressable content over the shipped catalog. Addresses are exact catalog keys; an unknown address is a
// failed load (KeyNotFoundException), never a file lookup. Loads of one address share one operation and count
// references: the content stays in memory until every handle is released, then the next load reads it again.
// A failed load is not kept: the next load tries again.
// Bundles: an entry's bundle counts as cached once content of it was loaded; clearing a bundle's cache fails
// while content of it is still held.
// Catalog updates: the catalog ships with the game, so the update check always finds nothing.
// Threads: while a frame loop runs, a load's file read and its loader (when the loader may run on any thread) run
// on the content system's worker thread; the load completes on the main thread, at a task phase after the read.
// With no frame loop a load completes at once. Everything here is called on the main thread.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/async_operation_handle.hpp"
#include "engine/content/content_catalog.hpp"

namespace tessaline::engine::content {

namespace detail {
struct ContentState;
}

class ContentSystem {
public:
    // Makes content from a file's bytes; throws to fail the load.
    using Loader = std::function<AssetPtr(const ResourceLocation&, std::vector<std::uint8_t>)>;
    // Where a loader may run: only on the main thread, or on the worker too (it then touches no state but its own).
    enum class LoaderThreads { Main, Any };

    // Worker: as above. NextFrame (for tests that count frames): a load's read and loader run on the main thread
    // at the task phase of the frame after it was started.
    enum class Reads { Worker, NextFrame };

    // Reads <contentRoot>/catalog.json.
    explicit ContentSystem(std::filesystem::path contentRoot, Reads reads = Reads::Worker);
    ContentSystem(std::filesystem::path contentRoot, ContentCatalog catalog, Reads reads = Reads::Worker);
    ~ContentSystem();
    ContentSystem(const ContentSystem&) = delete;
    ContentSystem& operator=(const ContentSystem&) = delete;

    // Built in (any thread): "json" (JsonAsset), "template" (TemplateAsset: a JsonAsset with its object template
    // built), "text" (TextAsset), "bytes" (BytesAsset). A later registration replaces.
    void RegisterLoader(const std::string& type, Loader loader, LoaderThreads threads = LoaderThreads::Main);

    template <class T = Asset>
    AssetHandle<T> LoadAssetAsync(const std::string& address) {
        return AssetHandle<T>(StartLoad(address));
    }
    // Locations of an exact address, guid or label; an empty list (success) when nothing matches.
    AsyncOperationHandle<std::vector<ResourceLocation>> LoadResourceLocationsAsync(const std::string& key);
    // Drops the cached bundles a location depends on. Result true when cleared; the operation fails while
    // content of one of those bundles is held.
    AsyncOperationHandle<bool> ClearDependencyCacheAsync(const ResourceLocation& location);
    // As above for every location of an address or label; fails when the key has no locations.
    AsyncOperationHandle<bool> ClearDependencyCacheAsync(const std::string& key);
    // Catalog names that have updates: always none.
    AsyncOperationHandle<std::vector<std::string>> CheckForCatalogUpdates();
    // Updates the named catalogs: nothing to do, succeeds with the names it was given.
    AsyncOperationHandle<std::vector<std::string>> UpdateCatalogs(std::vector<std::string> catalogs);

    // Waits until the worker has no read queued or under way, at most `timeout`; true when none is left. For a
    // headless run, whose frames would otherwise outrun the reads a real frame's time covers.
    bool WaitForReads(std::chrono::nanoseconds timeout);

    const ContentCatalog& Catalog() const;
    const std::filesystem::path& Root() const;

    // Diagnostics (tests): live references of an address, content file reads started so far, bundle cache state.
    int ReferenceCount(const std::string& address) const;
    std::size_t FileReads() const;
    bool IsBundleCached(const std::string& bundle) const;

    // The system that static loaders use (set by the composition root); null when none.
    static ContentSystem* Current();
    static void SetCurrent(ContentSystem* system);

private:
    std::shared_ptr<detail::AssetOperation> StartLoad(const std::string& address);
    template <class R>
    AsyncOperationHandle<R> StartValue(const std::string& key, std::function<R()> work);

    std::shared_ptr<detail::ContentState> state_;
};

}  // namespace tessaline::engine::content
