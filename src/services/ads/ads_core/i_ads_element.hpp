#pragma once
// One ad format as the ads core sees it: it loads itself, says whether an ad is ready and shows it. Main thread.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/tasks/cancellation.hpp"
#include "engine/tasks/task.hpp"
#include "services/ads/ads_core/ads_types.hpp"

namespace tessaline::services::ads {

// Event parameters in insertion order.
using AdParams = nlohmann::ordered_json;

class IAdsElement {
public:
    virtual ~IAdsElement() = default;
    virtual bool IsReady() const = 0;
    virtual AdElementType GetAdElementType() const = 0;
    // Null while nothing is loaded.
    virtual const AdElementInfo* GetAdElementInfo() const = 0;
    // Completes when the full-screen ad is over; true: shown (rewarded: the reward was earned).
    virtual engine::tasks::Task<bool> ShowAsync(AdsShowPayload payload, engine::tasks::CancellationToken token) = 0;
    // The "inter_needed" / "rewarded_needed" parameters; advances the display counter.
    virtual AdParams GetAdNeededAnalyticsParams(const std::string& placement) = 0;
    virtual std::vector<std::string> GetUnitIds() = 0;
    virtual void PreInit(bool floorEnable, const AdsFloorLogicConfig& config) = 0;
    virtual void Init(std::shared_ptr<IAdsInfoUpdateCallback> callback) = 0;
    virtual engine::tasks::Task<void> Load() = 0;
    virtual void Show(AdsShowPayload payload) = 0;
    virtual void Hide() = 0;
};

}  // namespace tessaline::services::ads
