#pragma once
// Loads addressable content by exact address and keeps the loaded handles by address.
#include <memory>
#include <string>
#include <vector>

#include "engine/content/asset.hpp"
#include "engine/di/disposable.hpp"
#include "engine/tasks/cancellation.hpp"
#include "engine/tasks/task.hpp"

namespace tessaline::foundation::assets {

class IAssetProvider : public engine::di::IDisposable {
public:
    using TypeCheck = bool (*)(const engine::content::Asset&);

    // The content at `address` as a T, or null when it cannot be loaded or is not a T.
    // Throws OperationCanceledException when `token` is cancelled before or during the load.
    template <class T>
    engine::tasks::Task<std::shared_ptr<T>> LoadAsset(std::string address,
                                                      engine::tasks::CancellationToken token = {}) {
        auto asset = co_await LoadAssetAs(std::move(address), &IsA<T>, std::move(token));
        co_return std::dynamic_pointer_cast<T>(asset);
    }
    // For each key: releases every cached address containing the key, and clears its bundle cache.
    virtual engine::tasks::Task<void> RemovedAllEventsResources(
        std::vector<std::string> regularEventsResourcesKeys) = 0;
    // Releases the cached content of `resourceId` and clears its bundle cache.
    virtual engine::tasks::Task<void> RemovedEventResources(std::string resourceId) = 0;

protected:
    // Loads as LoadAsset<T> does, with T given as a type check.
    virtual engine::tasks::Task<engine::content::AssetPtr> LoadAssetAs(std::string address, TypeCheck isType,
                                                                       engine::tasks::CancellationToken token) = 0;

private:
    template <class T>
    static bool IsA(const engine::content::Asset& asset) {
        return dynamic_cast<const T*>(&asset) != nullptr;
    }
};

}  // namespace tessaline::foundation::assets
