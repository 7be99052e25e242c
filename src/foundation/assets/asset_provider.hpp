#pragma once
// One-shot loads without a cache, over the current content system (ContentSystem::Current()). The handles are
// never released: what these load stays in memory until the process ends. Null when the content cannot be
// loaded, is not a T, or no content system is set.
#include <memory>
#include <string>

#include "engine/content/content_system.hpp"
#include "engine/tasks/task.hpp"

namespace tessaline::foundation::assets {

// A serialized pointer to one addressable asset.
struct AssetReference {
    std::string address;
    bool RuntimeKeyIsValid() const { return !address.empty(); }
};

class AssetProvider {
public:
    // Blocks until loaded.
    template <class T>
    static std::shared_ptr<T> LoadAddressableAsset(const std::string& path) {
        auto* content = engine::content::ContentSystem::Current();
        if (!content) return nullptr;
        auto handle = content->LoadAssetAsync<T>(path);
        handle.WaitForCompletion();
        return handle.Result();
    }

    template <class T>
    static engine::tasks::Task<std::shared_ptr<T>> LoadAddressableAssetAsync(AssetReference assetReference) {
        auto* content = engine::content::ContentSystem::Current();
        if (!content) co_return nullptr;
        auto handle = content->LoadAssetAsync<T>(assetReference.address);
        co_await handle.Completion();
        co_return handle.Result();
    }
};

}  // namespace tessaline::foundation::assets
