#pragma once
#include <memory>

#include "engine/di/deps.hpp"
#include "platform/sdk/store/store_sdk.hpp"

namespace tessaline::services::ads {

class IIAPManager {
public:
    virtual ~IIAPManager() = default;
    virtual void Initialize() = 0;
};

// Least form: initialises the store stand-in; purchases come with the purchases subsystem.
class LeastIAPManager : public IIAPManager {
public:
    using Dependencies = engine::di::Deps<platform::sdk::store::StoreSdk>;
    explicit LeastIAPManager(std::shared_ptr<platform::sdk::store::StoreSdk> store) : _store(std::move(store)) {}
    void Initialize() override { _store->Initialize(); }

private:
    std::shared_ptr<platform::sdk::store::StoreSdk> _store;
};

}  // namespace tessaline::services::ads
