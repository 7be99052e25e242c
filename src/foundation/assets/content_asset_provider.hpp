#pragma once
// IAssetProvider over the content system. Holds one handle per address, for successful loads only; an entry
// stays until its address is released (RemovedEventResources / RemovedAllEventsResources, or Dispose).
// Overlapping loads of one address keep one entry and every caller receives the content.
// Main loop only; the provider must outlive the loads it runs.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/content/content_system.hpp"
#include "engine/di/deps.hpp"
#include "foundation/assets/i_asset_provider.hpp"
#include "foundation/logging/i_logger.hpp"

namespace tessaline::foundation::assets {

class ContentAssetProvider final : public IAssetProvider {
public:
    using Dependencies = engine::di::Deps<engine::content::ContentSystem>;

    explicit ContentAssetProvider(std::shared_ptr<engine::content::ContentSystem> content,
                                  std::shared_ptr<logging::ILogger> logger = nullptr);
    ~ContentAssetProvider() override;

    engine::tasks::Task<void> RemovedAllEventsResources(std::vector<std::string> regularEventsResourcesKeys) override;
    engine::tasks::Task<void> RemovedEventResources(std::string resourceId) override;
    // After one frame, releases every cached handle and empties the cache (at once when no frame loop runs).
    void Dispose() override;

    // Cached addresses, in the order they were cached.
    std::vector<std::string> CachedAddresses() const;

protected:
    engine::tasks::Task<engine::content::AssetPtr> LoadAssetAs(std::string address, TypeCheck isType,
                                                               engine::tasks::CancellationToken token) override;

private:
    using Entry = std::pair<std::string, engine::content::AssetHandle<engine::content::Asset>>;

    Entry* Find(const std::string& address);
    void ReleaseAsset(const std::string& address);
    engine::tasks::Task<void> ClearBundleCache(std::string key, engine::tasks::CancellationToken token);
    void ReleaseAll();

    std::shared_ptr<engine::content::ContentSystem> _content;
    std::shared_ptr<logging::ILogger> _logger;
    std::vector<Entry> _handles;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace tessaline::foundation::assets
