/*
 * Splits a full-screen ad element into the element itself and a replaceable invoker that loads and
 * shows the ad. Calls go down through IAdElementInvoker, and load results and retry requests come
 * back through IAdElementListener. NullAdElementInvoker fills the place when there is no real
 * strategy, so the owner needs no null checks. The event parameter builder turns the current ad
 * info into analytics keys.
 */
#pragma once
// The seam between a mediation ad element and the invoker of its floor strategy. Main thread.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/tasks/cancellation.hpp"
#include "engine/tasks/task.hpp"
#include "services/ads/ads_core/i_ads_element.hpp"

namespace tessaline::services::ads::mediation {

class IAdElementInvoker {
public:
    virtual ~IAdElementInvoker() = default;
    virtual bool IsReady() const = 0;
    virtual std::string UnitId() = 0;
    // The pointer is borrowed and null while no info is set; don't hold it across a
    // SetAdElementInfo call.
    virtual const AdElementInfo* GetAdElementInfo() const = 0;
    virtual void SetAdElementInfo(std::optional<AdElementInfo> info) = 0;
    virtual void Init(std::shared_ptr<IAdsInfoUpdateCallback> callback) = 0;
    virtual AdParams GetAdNeededAnalyticsParams(const std::string& placement) = 0;
    virtual std::vector<std::string> GetUnitIds() = 0;
    virtual void Load() = 0;
    virtual void Show() = 0;
    virtual engine::tasks::Task<bool> ShowAsync(engine::tasks::CancellationToken token) = 0;
    virtual void Dispose() = 0;
};

// Implemented by the owner of an invoker, which must outlive any invoker that can still call back.
class IAdElementListener {
public:
    virtual ~IAdElementListener() = default;
    virtual AdsShowPayload GetPayload() = 0;
    virtual void AdElementRetryLoad() = 0;
    virtual void AdElementLoadFailed() = 0;
    virtual void AdElementLoadCompleted() = 0;
};

// Never ready; every show answers false.
class NullAdElementInvoker : public IAdElementInvoker {
public:
    bool IsReady() const override { return false; }
    std::string UnitId() override { return {}; }
    const AdElementInfo* GetAdElementInfo() const override { return _info ? &*_info : nullptr; }
    // The info is stored even here, so a value that was set can be read back; passing nullopt
    // clears it.
    void SetAdElementInfo(std::optional<AdElementInfo> info) override { _info = std::move(info); }
    void Init(std::shared_ptr<IAdsInfoUpdateCallback>) override {}
    AdParams GetAdNeededAnalyticsParams(const std::string&) override { return AdParams::object(); }
    std::vector<std::string> GetUnitIds() override { return {}; }
    void Load() override {}
    void Show() override {}
    engine::tasks::Task<bool> ShowAsync(engine::tasks::CancellationToken) override {
        // Already completed, so an awaiting caller goes on at once instead of waiting for an ad
        // that will not come.
        return engine::tasks::FromResult(false);
    }
    void Dispose() override {}

private:
    std::optional<AdElementInfo> _info;
};

// The "inter_needed" / "rewarded_needed" parameters, keys in this order.
struct AdElementEventParamsConstructor {
    // Without info only two keys are written: placement "shop" and event id 7 give placement =
    // "shop" and ad_display_id = 7. With info, the event id comes ninth, after af_revenue.
    static AdParams ConstructAddNeeded(const std::string& placement, const AdElementInfo* info, std::int32_t eventId) {
        AdParams p = AdParams::object();
        p["placement"] = placement;
        if (!info) {
            p["ad_display_id"] = eventId;
            return p;
        }
        p["ad_format"] = info->AdFormat;
        p["ad_platform"] = info->AdPlatform;
        p["ad_source"] = info->Network;
        p["ad_unit_name"] = info->AdUnitID;
        p["currency"] = info->Currency;
        p["value"] = info->Revenue;
        p["af_revenue"] = info->Revenue;
        p["ad_display_id"] = eventId;
        p["creative_identifier"] = info->CreativeIdentifier;
        p["latency"] = info->LatencyMillis;
        // The last two keys are left out when empty rather than sent as blank strings.
        if (!info->RequestId.empty()) p["request_id"] = info->RequestId;
        if (!info->AdFloor.empty()) p["ad_floor"] = info->AdFloor;
        return p;
    }
};

}  // namespace tessaline::services::ads::mediation
