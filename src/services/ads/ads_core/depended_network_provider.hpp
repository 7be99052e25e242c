#pragma once
// The one-slot registry of the header-bidding network every ad load waits for. A later AddNetwork replaces the
// earlier network. Main thread.
#include <memory>
#include <string>

#include "app/ports/ads/i_depended_network.hpp"

namespace tessaline::services::ads {

class IDependedNetworkCollector {
public:
    virtual ~IDependedNetworkCollector() = default;
    virtual void AddNetwork(app::ports::ads::IDependedNetwork* network) = 0;
};

class IDependedNetworkArbiter {
public:
    virtual ~IDependedNetworkArbiter() = default;
    virtual void InitializeNetworks() = 0;
    // Completes at once when no network is held; a failure of the network's wait reaches the caller.
    virtual engine::tasks::Task<void> LoadAdsElements(AdElementType type, std::string unitId,
                                                      engine::tasks::CancellationToken token) = 0;
};

class DependedNetworkProvider : public IDependedNetworkCollector, public IDependedNetworkArbiter {
public:
    // The network registers itself and lives as long as the container (it is bound there).
    void AddNetwork(app::ports::ads::IDependedNetwork* network) override { _network = network; }
    void InitializeNetworks() override {
        if (_network) _network->LoadNetwork();
    }
    engine::tasks::Task<void> LoadAdsElements(AdElementType type, std::string unitId,
                                              engine::tasks::CancellationToken token) override {
        if (!_network) return engine::tasks::CompletedTask();
        return _network->LoadAdsElement(type, std::move(unitId), token);
    }

private:
    app::ports::ads::IDependedNetwork* _network = nullptr;
};

}  // namespace tessaline::services::ads
