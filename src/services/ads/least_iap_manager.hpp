#pragma once
#include <memory>

#include "app/ports/ads/i_iap_manager.hpp"
#include "engine/di/deps.hpp"
#include "platform/sdk/store/store_sdk.hpp"

namespace tessaline::services::ads {

// Least form: initialises the store stand-in; purchases come with the purchases subsystem.
class LeastIAPManager : public app::ports::ads::IIAPManager {
public:
    using Dependencies = engine::di::Deps<platform::sdk::store::StoreSdk>;
    explicit LeastIAPManager(std::shared_ptr<platform::sdk::store::StoreSdk> store) : _store(std::move(store)) {}
    void Initialize() override { _store->Initialize(); }

private:
    std::shared_ptr<platform::sdk::store::StoreSdk> _store;
};

}  // namespace tessaline::services::ads
