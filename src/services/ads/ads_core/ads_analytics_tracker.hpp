/*
 * Routes ad events to analytics destinations picked by bit flags. The Track methods for events go
 * through Send, which turns the JSON parameters into typed ones and hands them to the analytics
 * service with the flags. Revenue for extra trackers takes a separate path: TrackRevenueToTracker
 * calls the arbiter, and RevenueTrackerProvider passes the record to the trackers added through
 * its collector side.
 */
#pragma once
// The senders of every ads event, each to its fixed destinations; "AdImpression" goes to the Facebook flag.
// Main thread.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/ports/analytics/i_analytics_service.hpp"
#include "engine/di/deps.hpp"

namespace tessaline::services::ads {

using AdParams = nlohmann::ordered_json;

namespace EventsNames {
// These strings are sent as the event names, so editing one changes what the destinations receive.
inline constexpr const char* InterNeeded = "inter_needed";
inline constexpr const char* RewardedNeeded = "rewarded_needed";
inline constexpr const char* ADRevenuePaid = "ad_revenue_paid";
inline constexpr const char* ADImpression = "ad_impression";
inline constexpr const char* ADCumulativeRoasValue = "ad_cumulative_roas_value";
inline constexpr const char* ADECPMValue = "ad_first_ecpm";
inline constexpr const char* ADIntLoadFailed = "ad_interstitial_load_failed";
inline constexpr const char* ADRWLoadFailed = "ad_rewarded_load_failed";
inline constexpr const char* ADIntDisplayFailed = "ad_interstitial_display_failed";
inline constexpr const char* ADRWDisplayFailed = "ad_rewarded_display_failed";
}  // namespace EventsNames

// Extra revenue trackers; none is registered in this game.
class IRevenueTracker {
public:
    virtual ~IRevenueTracker() = default;
    virtual void Initialize() = 0;
    virtual void ProcessTracker() = 0;
    virtual void Track(const AdParams& params) = 0;
};
// The registering side only; code that holds this interface can add trackers but not send to them.
class IRevenueTrackerCollector {
public:
    virtual ~IRevenueTrackerCollector() = default;
    virtual void AddRevenueTracker(std::shared_ptr<IRevenueTracker> tracker) = 0;
};
// The sending side, and the one AdsAnalyticsTracker depends on; it offers no way to add a tracker.
class IRevenueTrackerArbiter {
public:
    virtual ~IRevenueTrackerArbiter() = default;
    virtual void Initialize() = 0;
    virtual void Track(const AdParams& params) = 0;
};
// One list serves both interfaces, so registering code and sending code must share the same
// instance, or the added trackers are not reached.
class RevenueTrackerProvider : public IRevenueTrackerCollector, public IRevenueTrackerArbiter {
public:
    void AddRevenueTracker(std::shared_ptr<IRevenueTracker> tracker) override {
        // The tracker must not be null, since the loops call through it. One added twice receives
        // each record twice.
        _trackers.push_back(std::move(tracker));
    }
    void Initialize() override {
        // Reaches the trackers added so far; one added later is not initialized by this pass.
        for (auto& t : _trackers) t->Initialize();
    }
    void Track(const AdParams& params) override {
        // Runs in order of registration and does nothing for an empty list. A tracker must not add
        // another from inside Track, because growing the vector invalidates this loop.
        for (auto& t : _trackers) t->Track(params);
    }

private:
    std::vector<std::shared_ptr<IRevenueTracker>> _trackers;
};

// The destination flags are separate bits and combine with |: Firebase | InHouse is 1 | 8 = 9.
// Send is virtual, so an override sees all the named events, but not the records that
// TrackRevenueToTracker passes on.
class AdsAnalyticsTracker {
public:
    // Destination flags.
    static constexpr int Firebase = 1, Appsflyer = 2, Facebook = 4, InHouse = 8;

    using Dependencies = engine::di::Deps<app::ports::analytics::IAnalyticsService, IRevenueTrackerArbiter>;
    AdsAnalyticsTracker(std::shared_ptr<app::ports::analytics::IAnalyticsService> analytics,
                        std::shared_ptr<IRevenueTrackerArbiter> trackers)
        : _analytics(std::move(analytics)), _trackers(std::move(trackers)) {}
    virtual ~AdsAnalyticsTracker() = default;

    void TrackInterNeeded(const AdParams& p) { Send(EventsNames::InterNeeded, p, Firebase | InHouse); }
    void TrackRewardedNeeded(const AdParams& p) { Send(EventsNames::RewardedNeeded, p, Firebase | InHouse); }
    void TrackAdRevenue(const AdParams& p) { Send(EventsNames::ADRevenuePaid, p, Firebase); }
    void TrackAdImpression(const AdParams& p) { Send(EventsNames::ADImpression, p, Firebase); }
    // The only Track method whose event name comes from the caller; the destination stays fixed.
    void TrackAdImpressionFacebook(const std::string& name, const AdParams& p) { Send(name, p, Facebook); }
    // Bypasses Send, so the trackers get the JSON record unconverted, with no event name or flags.
    void TrackRevenueToTracker(const AdParams& p) { _trackers->Track(p); }
    void TrackCumulativeRoas(const AdParams& p) { Send(EventsNames::ADCumulativeRoasValue, p, Firebase | Appsflyer); }
    void TrackECPM(const AdParams& p) { Send(EventsNames::ADECPMValue, p, InHouse); }
    void TrackFailedIntLoad(const AdParams& p) { Send(EventsNames::ADIntLoadFailed, p, InHouse); }
    void TrackFailedRWLoad(const AdParams& p) { Send(EventsNames::ADRWLoadFailed, p, InHouse); }
    void TrackFailedIntDisplay(const AdParams& p) { Send(EventsNames::ADIntDisplayFailed, p, InHouse); }
    void TrackFailedRWDisplay(const AdParams& p) { Send(EventsNames::ADRWDisplayFailed, p, InHouse); }
    // The comparer's swap reports.
    virtual void Send(const std::string& eventName, const AdParams& params, int flags) {
        auto routed = ToAnalyticsParams(params);
        _analytics->SendEvent(eventName, routed, flags);
    }
    // Texts, booleans and numbers keep their type; a nested record goes as its JSON text.
    static app::ports::analytics::AnalyticsParams ToAnalyticsParams(const AdParams& params) {
        app::ports::analytics::AnalyticsParams out;
        // AdParams is an ordered_json, so entries are added in the order the caller inserted them.
        // Null params have no items and give an empty result.
        for (const auto& [key, value] : params.items()) {
            // Integers are tested before is_number, which is true for them as well; otherwise 3
            // would go out as a double. For example {"a": 3, "b": 0.5, "c": {"d": 1}} becomes the
            // integer 3, the double 0.5 and the text {"d":1}. Arrays and null also reach the last
            // branch, where invalid UTF-8 is replaced; the default handler would throw.
            if (value.is_string())
                out.Add(key, value.get<std::string>());
            else if (value.is_boolean())
                out.Add(key, value.get<bool>());
            else if (value.is_number_integer())
                out.Add(key, value.get<std::int64_t>());
            else if (value.is_number())
                out.Add(key, value.get<double>());
            else
                out.Add(key, value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
        }
        return out;
    }

private:
    std::shared_ptr<app::ports::analytics::IAnalyticsService> _analytics;
    std::shared_ptr<IRevenueTrackerArbiter> _trackers;
};

}  // namespace tessaline::services::ads
