#pragma once
// The header-bidding ad network asked for a bid before each ad load (served by the ads module). Initialize
// (start-up step IapInitState) registers it with the ads core; LoadNetwork starts its SDK; LoadAdsElement
// completes once the bid for the next load of that format and unit is settled. Main thread.
#include <string>

#include "engine/tasks/cancellation.hpp"
#include "engine/tasks/task.hpp"

namespace tessaline::app::ports::ads {

enum class AdElementType : int { Banner = 0, Interstitial = 1, Rewarded = 2 };

class IDependedNetwork {
public:
    virtual ~IDependedNetwork() = default;
    virtual void Initialize() = 0;
    virtual void LoadNetwork() = 0;
    virtual engine::tasks::Task<void> LoadAdsElement(AdElementType type, std::string unitId,
                                                     engine::tasks::CancellationToken token) = 0;
};

}  // namespace tessaline::app::ports::ads
