#pragma once
#include "engine/di/disposable.hpp"
#include "engine/di/initializable.hpp"

namespace tessaline::services::ads {

// The persisted ad-removal flag that ads and analytics read.
class IAdsEventsProvider {
public:
    virtual ~IAdsEventsProvider() = default;
    virtual bool IsAdsRemoved() const = 0;
};

// Least form until purchases exist: ads are never removed.
class AdsEventServices : public engine::di::IInitializable,
                         public engine::di::IDisposable,
                         public IAdsEventsProvider {
public:
    void Initialize() override {}
    void Dispose() override {}
    bool IsAdsRemoved() const override { return false; }
};

}  // namespace tessaline::services::ads
