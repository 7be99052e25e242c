#pragma once
// The persisted ad-removal flag: the key-value store's "AdsRemoved" (1 once ads were removed). RemoveAds sets
// it (kept across restarts) and fires RemoveAdsSignal. Main thread only.
#include <memory>

#include "app/ports/ads/i_ads_events_provider.hpp"
#include "engine/di/deps.hpp"
#include "engine/di/disposable.hpp"
#include "engine/di/initializable.hpp"
#include "engine/signals/signal_bus.hpp"
#include "platform/storage/i_key_value_store.hpp"

namespace tessaline::services::ads {

class AdsEventServices : public engine::di::IInitializable,
                         public engine::di::IDisposable,
                         public app::ports::ads::IAdsEventsProvider {
public:
    static constexpr const char* kAdsRemovedKey = "AdsRemoved";

    using Dependencies = engine::di::Deps<platform::storage::IKeyValueStore, engine::signals::SignalBus>;
    AdsEventServices(std::shared_ptr<platform::storage::IKeyValueStore> store,
                     std::shared_ptr<engine::signals::SignalBus> bus)
        : _store(std::move(store)), _bus(std::move(bus)) {}

    void Initialize() override {}
    void Dispose() override {}
    bool IsAdsRemoved() const override { return _store->GetInt(kAdsRemovedKey, 0) == 1; }
    // Sets the flag and fires RemoveAdsSignal.
    void RemoveAds();

private:
    std::shared_ptr<platform::storage::IKeyValueStore> _store;
    std::shared_ptr<engine::signals::SignalBus> _bus;
};

}  // namespace tessaline::services::ads
