#pragma once
// Stand-in of the ad mediation SDK, driven by the "mediation" object of content/platform/ads.json:
//   "sdk_init_delay_ms", "country_code", "tablet", "revenue_callbacks" ("main" or "thread": the thread the paid
//   impressions are reported on), "revenue_duplicates" (extra identical reports per impression),
//   "units": {"<unit id>" or "default": {"fill": ["fill", "204", "-5001", ...] (consumed in order, then again
//   from the start), "latency_ms", "revenue" (US dollars per impression), "network", "close_after_ms",
//   "show": ["ok", "display_failed", ...] (same queue rule)}}.
// Loads answer after their latency; a show is drawn by the screen host the game hands over (none: it plays
// unseen and is watched to its end after its time). Every call is recorded in "<data>/sdk/mediation.jsonl".
//
// Threads: everything on the main thread, except the revenue reports, which arrive on the thread the settings
// name (their record lines are posted to the main loop).
#include <any>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/signals/event.hpp"
#include "engine/tasks/task.hpp"
#include "platform/sdk/common/sdk_stand_in.hpp"

namespace tessaline::platform::sdk::mediation {

enum class AdFormatKind { Banner = 0, Interstitial = 1, Rewarded = 2, MRec = 3 };
const char* AdFormatText(AdFormatKind format);  // "BANNER", "INTER", "REWARDED", "MREC"

inline constexpr int NoFill = 204;
inline constexpr int AdLoadFailed = -5001;
inline constexpr int AdDisplayFailed = -23;

enum class BannerPosition : int { TopCenter = 1, BottomCenter = 7 };

struct WaterfallInfo {
    std::string Name;
    std::string TestName;
};

struct AdInfo {
    std::string AdUnitIdentifier;
    std::string AdFormat;
    std::string NetworkName;
    std::string NetworkPlacement;
    std::string Placement;
    std::string CreativeIdentifier;
    double Revenue = 0.0;
    std::string RevenuePrecision;
    WaterfallInfo Waterfall;
    std::int64_t LatencyMillis = 0;
    std::string DspName;
};

struct ErrorInfo {
    int Code = 0;
    std::string Message;
    int MediatedNetworkErrorCode = 0;
    std::string MediatedNetworkErrorMessage;
    std::string AdLoadFailureInfo;
    WaterfallInfo Waterfall;
    std::int64_t LatencyMillis = 0;
};

struct Reward {
    std::string Label;
    int Amount = 0;
};

// Where the SDK draws: the game hands one over (the desktop window's UI root); main thread.
class IAdScreenHost {
public:
    struct Request {
        AdFormatKind format = AdFormatKind::Interstitial;
        std::string unitId;
        std::string network;
        int closeAfterMs = 0;
    };
    virtual ~IAdScreenHost() = default;
    // An opaque full-screen ad above everything. watched runs once when its time is over; closed runs once when
    // the player closes it (earlyClose: before its time was over). False: nothing to draw on (neither runs).
    virtual bool PresentFullScreen(const Request& request, std::function<void()> watched,
                                   std::function<void(bool earlyClose)> closed) = 0;
    virtual void ShowBanner(const std::string& unitId, BannerPosition position) = 0;
    virtual void HideBanner() = 0;
    virtual void ShowDebugger(const std::vector<std::string>& lines) = 0;
};

class MediationSdk : public SdkStandIn, public std::enable_shared_from_this<MediationSdk> {
public:
    explicit MediationSdk(const SdkPaths& paths);
    ~MediationSdk() override;

    // Per-format events, each with the unit id first (main thread).
    struct FormatEvents {
        engine::signals::Event<const std::string&, const AdInfo&> Loaded;
        engine::signals::Event<const std::string&, const ErrorInfo&> LoadFailed;
        engine::signals::Event<const std::string&, const AdInfo&> Displayed;
        engine::signals::Event<const std::string&, const ErrorInfo&, const AdInfo&> DisplayFailed;
        engine::signals::Event<const std::string&, const AdInfo&> Hidden;
        engine::signals::Event<const std::string&, const Reward&, const AdInfo&> ReceivedReward;
        engine::signals::Event<const std::string&, const AdInfo&> Clicked;
        engine::signals::Event<const std::string&, const AdInfo&> Expanded;
        engine::signals::Event<const std::string&, const AdInfo&> Collapsed;
    };
    FormatEvents& Events(AdFormatKind format);
    engine::signals::Event<>& SdkInitialized() { return sdkInitialized_; }

    // Paid impressions, on the thread the settings name. A handler must be safe for that thread.
    using RevenueHandler = std::function<void(AdFormatKind, const std::string& unitId, const AdInfo&)>;
    int SubscribeRevenuePaid(AdFormatKind format, RevenueHandler handler);
    void UnsubscribeRevenuePaid(int id);

    void SetScreenHost(std::weak_ptr<IAdScreenHost> host) { host_ = std::move(host); }

    // Before start.
    virtual void SetHasUserConsent(bool consent);
    virtual void SetUserId(const std::string& userId);
    virtual void SetExtraParameter(const std::string& name, const std::string& value);
    virtual void InitializeSdk(const std::vector<std::string>& adUnitIds);
    bool IsInitialized() const { return initialized_; }
    std::string CountryCode() const;
    bool IsTablet() const;
    void ShowMediationDebugger();

    // Interstitial and rewarded units.
    virtual void Load(AdFormatKind format, const std::string& unitId);
    virtual bool IsReady(AdFormatKind format, const std::string& unitId) const;
    virtual void Show(AdFormatKind format, const std::string& unitId, const std::string& placement,
                      const std::string& customData);
    virtual void SetExtraParameter(AdFormatKind format, const std::string& unitId, const std::string& name,
                                   const std::string& value);
    virtual void SetLocalExtraParameter(AdFormatKind format, const std::string& unitId, const std::string& name,
                                        std::any value);

    // Banners.
    virtual void CreateBanner(const std::string& unitId, BannerPosition position);
    virtual void ShowBanner(const std::string& unitId);
    virtual void HideBanner(const std::string& unitId);

    // What it holds (tests and the debugger screen).
    bool HasUserConsentSet() const { return consent_.has_value(); }
    bool HasUserConsent() const { return consent_.value_or(false); }
    const std::string& UserId() const { return userId_; }
    const std::map<std::string, std::string>& ExtraParameters() const { return extra_; }
    const std::vector<std::string>& StartUnitIds() const { return startUnits_; }
    std::string UnitExtraParameter(const std::string& unitId, const std::string& name) const;
    const std::any* LocalExtraParameter(const std::string& unitId, const std::string& name) const;
    // No ad to be had, as offline: while set, loads answer no fill and loaded ads are withheld.
    void SetNoFill(bool noFill) { noFill_ = noFill; }
    // Reports a paid impression as the SDK does (on the calling thread); for tests.
    void FireRevenuePaid(AdFormatKind format, const std::string& unitId, const AdInfo& info);

private:
    struct UnitSettings;
    UnitSettings Unit(const std::string& unitId) const;
    std::string NextOutcome(std::map<std::string, std::size_t>& cursors, const std::string& key,
                            const std::vector<std::string>& queue);
    AdInfo MakeAdInfo(AdFormatKind format, const std::string& unitId, const UnitSettings& unit) const;
    engine::tasks::Task<void> Initialize(int delayMs);
    engine::tasks::Task<void> Answer(AdFormatKind format, std::string unitId);
    engine::tasks::Task<void> Play(AdFormatKind format, std::string unitId, AdInfo info, bool fails);
    void ReportRevenue(AdFormatKind format, const std::string& unitId, const AdInfo& info);
    void RecordFromAnyThread(const std::string& call, nlohmann::json fields);

    FormatEvents banner_, interstitial_, rewarded_, mrec_;
    engine::signals::Event<> sdkInitialized_;
    std::weak_ptr<IAdScreenHost> host_;
    std::optional<bool> consent_;
    std::string userId_;
    std::map<std::string, std::string> extra_;
    std::vector<std::string> startUnits_;
    bool initialized_ = false;
    bool initStarted_ = false;
    bool noFill_ = false;
    std::map<std::string, AdInfo> ready_;  // loaded and not shown, per unit
    std::map<std::string, bool> loading_;  // a load under way, per unit
    std::map<std::string, std::size_t> fillCursor_, showCursor_;
    std::map<std::string, std::map<std::string, std::string>> unitExtra_;
    std::map<std::string, std::map<std::string, std::any>> unitLocalExtra_;
    std::map<std::string, BannerPosition> banners_;
    std::string shownBanner_;
    int creativeCounter_ = 0;

    mutable std::mutex revenueMutex_;
    std::vector<std::pair<int, std::pair<AdFormatKind, RevenueHandler>>> revenueHandlers_;
    int nextRevenueId_ = 1;
    std::vector<std::thread> reporters_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tessaline::platform::sdk::mediation
