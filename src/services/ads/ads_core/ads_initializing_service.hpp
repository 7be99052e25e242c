/*
 * Brings up the ads core first, then the marketing events and the event counters. The two Init
 * overloads differ only in whether a floor configuration reaches the core; both finish in
 * CommonInit, so a new shared step belongs there.
 */
#pragma once
// Switches the ads module on: the core without floors, the revenue loop and the persisted ad counters.
#include <memory>

#include "app/ports/ads/ads_initializing_service.hpp"
#include "engine/di/deps.hpp"
#include "services/ads/ads_core/analytics_event_id_provider.hpp"
#include "services/ads/ads_core/base_marketing_events_system.hpp"
#include "services/ads/ads_core/i_ads_service.hpp"

namespace tessaline::services::ads {

class AdsInitializingService : public app::ports::ads::AdsInitializingService {
public:
    using Dependencies = engine::di::Deps<IAdsService, IBaseMarketingEventsSystem, AnalyticsEventIdProvider>;
    AdsInitializingService(std::shared_ptr<IAdsService> ads, std::shared_ptr<IBaseMarketingEventsSystem> marketing,
                           std::shared_ptr<AnalyticsEventIdProvider> eventIds)
        : _ads(std::move(ads)), _marketing(std::move(marketing)), _eventIds(std::move(eventIds)) {}
    void Init() override {
        _ads->Init();
        CommonInit();
    }
    void Init(const AdsFloorLogicConfig& config) {
        _ads->Init(config);
        CommonInit();
    }

private:
    // Until the counters are loaded they read 0, and an increase would store 1 over the saved
    // value. With 41 saved, the first increase after Init gives 42.
    void CommonInit() {
        _marketing->Init();
        _eventIds->Init();
    }
    std::shared_ptr<IAdsService> _ads;
    std::shared_ptr<IBaseMarketingEventsSystem> _marketing;
    std::shared_ptr<AnalyticsEventIdProvider> _eventIds;
};

}  // namespace tessaline::services::ads
