/*
 * Simulates an ad mediation SDK whose load and show results come from scripted lists in the
 * settings. Load starts the Answer coroutine, which puts a filled ad into ready_ or reports an
 * error; Show takes that ad out and Play runs its display, revenue, reward and hidden events.
 * Banners differ: ShowBanner leaves the ad in ready_ and raises no display events. The coroutines
 * check alive_ after each wait, since the SDK may be gone by then. Revenue handlers may run on
 * reporter threads, so their list has a mutex and their records are posted to the main thread.
 */
#include "platform/sdk/mediation/mediation_sdk.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/exceptions.hpp"
#include "engine/tasks/main_thread.hpp"
#include "engine/tasks/scheduler.hpp"

namespace tessaline::platform::sdk::mediation {

namespace {

using engine::tasks::DelayType;

std::string SettingText(const nlohmann::json& o, const char* key, std::string fallback) {
    auto it = o.find(key);
    return it != o.end() && it->is_string() ? it->get<std::string>() : fallback;
}
template <class T>
T SettingNumber(const nlohmann::json& o, const char* key, T fallback) {
    auto it = o.find(key);
    return it != o.end() && it->is_number() ? it->get<T>() : fallback;
}
// Accepts strings and integers and skips other elements: ["fill", 204, true] becomes {"fill",
// "204"}. A list with nothing usable gives the fallback, which keeps the result non-empty for
// NextOutcome as long as the fallback is.
std::vector<std::string> SettingList(const nlohmann::json& o, const char* key, std::vector<std::string> fallback) {
    auto it = o.find(key);
    if (it == o.end() || !it->is_array()) return fallback;
    std::vector<std::string> out;
    for (const auto& v : *it) {
        if (v.is_string())
            out.push_back(v.get<std::string>());
        else if (v.is_number_integer())
            out.push_back(std::to_string(v.get<int>()));
    }
    return out.empty() ? fallback : out;
}

// The middle part of recorded call names, such as "LoadRewardedAd" or "SetMRecExtraParameter";
// AdFormatText gives the different names used in AdInfo.
const char* FormatCall(AdFormatKind format) {
    switch (format) {
        case AdFormatKind::Banner:
            return "Banner";
        case AdFormatKind::Interstitial:
            return "Interstitial";
        case AdFormatKind::Rewarded:
            return "RewardedAd";
        case AdFormatKind::MRec:
            return "MRec";
    }
    return "Interstitial";
}

}  // namespace

const char* AdFormatText(AdFormatKind format) {
    switch (format) {
        case AdFormatKind::Banner:
            return "BANNER";
        case AdFormatKind::Interstitial:
            return "INTER";
        case AdFormatKind::Rewarded:
            return "REWARDED";
        case AdFormatKind::MRec:
            return "MREC";
    }
    return "INTER";
}

struct MediationSdk::UnitSettings {
    std::vector<std::string> fill;
    std::vector<std::string> show;
    int latencyMs = 0;
    double revenue = 0.0;
    std::string network;
    // Negative means not set; Play then picks a length by ad format.
    int closeAfterMs = -1;
};

MediationSdk::MediationSdk(const SdkPaths& paths) : SdkStandIn("mediation", "ads", "mediation", paths) {}

// Clearing the flag turns away coroutines that still wait. The reporter threads use this object,
// so they must end before its members go; destroying a joinable std::thread would also terminate
// the program.
MediationSdk::~MediationSdk() {
    *alive_ = false;
    for (auto& t : reporters_)
        if (t.joinable()) t.join();
}

MediationSdk::FormatEvents& MediationSdk::Events(AdFormatKind format) {
    switch (format) {
        case AdFormatKind::Banner:
            return banner_;
        case AdFormatKind::Interstitial:
            return interstitial_;
        case AdFormatKind::Rewarded:
            return rewarded_;
        case AdFormatKind::MRec:
            return mrec_;
    }
    return interstitial_;
}

int MediationSdk::SubscribeRevenuePaid(AdFormatKind format, RevenueHandler handler) {
    std::lock_guard lock(revenueMutex_);
    const int id = nextRevenueId_++;
    revenueHandlers_.push_back({id, {format, std::move(handler)}});
    return id;
}

// Removes the handler first, then waits for the running reporters, because FireRevenuePaid may
// already have copied the handler out of the list. The lock is released before joining, since a
// reporter needs the same mutex to finish. Must not be called from a reporter thread, which cannot
// join itself.
void MediationSdk::UnsubscribeRevenuePaid(int id) {
    {
        std::lock_guard lock(revenueMutex_);
        std::erase_if(revenueHandlers_, [id](const auto& e) { return e.first == id; });
    }
    // No report still running may reach the handler once this returns.
    for (auto& t : reporters_)
        if (t.joinable()) t.join();
    reporters_.clear();
}

void MediationSdk::SetHasUserConsent(bool consent) {
    consent_ = consent;
    Record("SetHasUserConsent", {{"consent", consent}});
}

void MediationSdk::SetUserId(const std::string& userId) {
    userId_ = userId;
    Record("SetUserId", {{"user_id", userId}});
}

void MediationSdk::SetExtraParameter(const std::string& name, const std::string& value) {
    extra_[name] = value;
    Record("SetExtraParameter", {{"name", name}, {"value", value}});
}

void MediationSdk::InitializeSdk(const std::vector<std::string>& adUnitIds) {
    startUnits_ = adUnitIds;
    Record("InitializeSdk", {{"ad_unit_ids", adUnitIds}});
    // A repeated call only replaces the unit list that the debugger shows; the start-up itself
    // runs once.
    if (initStarted_) return;
    initStarted_ = true;
    Initialize(Setting<int>("sdk_init_delay_ms", 300)).Forget();
}

engine::tasks::Task<void> MediationSdk::Initialize(int delayMs) {
    // Kept in the coroutine's own frame, so it can be read after the SDK is destroyed. The check
    // after the wait covers both cases: pointer expired, or flag already cleared by a destructor
    // still running.
    std::weak_ptr<bool> alive = alive_;
    try {
        co_await engine::tasks::Delay(delayMs, {}, DelayType::Unscaled);
    } catch (const engine::OperationCanceledException&) {
        co_return;
    }
    if (alive.expired() || !*alive.lock()) co_return;
    // Set before the event, so handlers of sdkInitialized_ already see the SDK as initialised.
    initialized_ = true;
    Record("SdkInitialized", {{"country_code", CountryCode()}});
    sdkInitialized_.Invoke();
}

std::string MediationSdk::CountryCode() const { return Setting<std::string>("country_code", "US"); }
bool MediationSdk::IsTablet() const { return Setting<bool>("tablet", false); }

void MediationSdk::ShowMediationDebugger() {
    Record("ShowMediationDebugger");
    std::vector<std::string> lines;
    lines.push_back(fmt::format("SDK initialised: {}", initialized_ ? "yes" : "no"));
    lines.push_back(fmt::format("Consent: {}", consent_ ? (*consent_ ? "given" : "refused") : "not set"));
    lines.push_back(fmt::format("Country: {}", CountryCode()));
    for (const auto& unit : startUnits_)
        lines.push_back(fmt::format("{}: {}", unit, ready_.count(unit) ? "ready" : "not ready"));
    if (auto host = host_.lock()) host->ShowDebugger(lines);
}

// Resolves each value in three steps: the unit's own entry, then the "default" entry, then the
// built-in value. If the unit sets only latency_ms 100 and "default" only revenue 0.002, the
// result has 100, 0.002 and the built-in network name. A value of the wrong type counts as absent
// at its step.
MediationSdk::UnitSettings MediationSdk::Unit(const std::string& unitId) const {
    const auto& all = Settings();
    const nlohmann::json empty = nlohmann::json::object();
    const nlohmann::json* def = &empty;
    const nlohmann::json* own = &empty;
    if (auto units = all.find("units"); units != all.end() && units->is_object()) {
        if (auto d = units->find("default"); d != units->end() && d->is_object()) def = &*d;
        if (auto u = units->find(unitId); u != units->end() && u->is_object()) own = &*u;
    }
    UnitSettings s;
    s.fill = SettingList(*own, "fill", SettingList(*def, "fill", {"fill"}));
    s.show = SettingList(*own, "show", SettingList(*def, "show", {"ok"}));
    // Negative latency is raised to 0, as is negative revenue below; closeAfterMs keeps its sign
    // because negative has a meaning there.
    s.latencyMs = std::max(0, SettingNumber<int>(*own, "latency_ms", SettingNumber<int>(*def, "latency_ms", 800)));
    s.revenue = std::max(0.0, SettingNumber<double>(*own, "revenue", SettingNumber<double>(*def, "revenue", 0.0015)));
    s.network = SettingText(*own, "network", SettingText(*def, "network", "AppLovin Exchange"));
    s.closeAfterMs = SettingNumber<int>(*own, "close_after_ms", SettingNumber<int>(*def, "close_after_ms", -1));
    return s;
}

// Walks the list in a circle with one position per key: for {"fill", "204"} the calls give "fill",
// "204", "fill". The list must not be empty, as the remainder by its size would then be undefined;
// Unit ensures that through its non-empty defaults.
std::string MediationSdk::NextOutcome(std::map<std::string, std::size_t>& cursors, const std::string& key,
                                      const std::vector<std::string>& queue) {
    auto& cursor = cursors[key];
    const std::string outcome = queue[cursor % queue.size()];
    ++cursor;
    return outcome;
}

AdInfo MediationSdk::MakeAdInfo(AdFormatKind format, const std::string& unitId, const UnitSettings& unit) const {
    AdInfo info;
    info.AdUnitIdentifier = unitId;
    info.AdFormat = AdFormatText(format);
    info.NetworkName = unit.network;
    info.NetworkPlacement = "placement_" + unitId;
    info.CreativeIdentifier = fmt::format("creative-{}", creativeCounter_);
    info.Revenue = unit.revenue;
    info.RevenuePrecision = "exact";
    info.Waterfall = {"Default Waterfall", "Control"};
    info.LatencyMillis = unit.latencyMs;
    info.DspName = "";
    return info;
}

void MediationSdk::Load(AdFormatKind format, const std::string& unitId) {
    Record(std::string("Load") + FormatCall(format), {{"ad_unit_id", unitId}});
    // One load per unit at a time: a second call while the first is waiting is recorded but brings
    // no event of its own.
    if (loading_[unitId]) return;
    loading_[unitId] = true;
    Answer(format, unitId).Forget();
}

// The unit id is taken by value because the caller's string may be gone when the coroutine
// resumes.
engine::tasks::Task<void> MediationSdk::Answer(AdFormatKind format, std::string unitId) {
    std::weak_ptr<bool> alive = alive_;
    const UnitSettings unit = Unit(unitId);
    try {
        co_await engine::tasks::Delay(unit.latencyMs, {}, DelayType::Unscaled);
    } catch (const engine::OperationCanceledException&) {
        co_return;
    }
    if (alive.expired() || !*alive.lock()) co_return;
    // Cleared before the events are raised, so a handler can call Load again for the same unit
    // straight away.
    loading_[unitId] = false;
    // While noFill_ is set, the scripted list does not advance and goes on later from where it
    // stood.
    const std::string outcome = noFill_ ? std::string("204") : NextOutcome(fillCursor_, unitId, unit.fill);
    auto& events = Events(format);
    if (outcome == "fill") {
        ++creativeCounter_;
        AdInfo info = MakeAdInfo(format, unitId, unit);
        // Stored before the Loaded event, so a handler can show the ad at once.
        ready_[unitId] = info;
        Record("AdLoaded", {{"ad_unit_id", unitId}, {"network", info.NetworkName}, {"revenue", info.Revenue}});
        events.Loaded.Invoke(unitId, info);
        co_return;
    }
    ErrorInfo error;
    // Only "-5001" gives AdLoadFailed; any other text that is not "fill" ends as NoFill, a
    // misspelt one included.
    error.Code = outcome == "-5001" ? AdLoadFailed : NoFill;
    error.Message = error.Code == NoFill ? "No Fill" : "Ad load failed";
    error.AdLoadFailureInfo = error.Code == NoFill ? "" : "Code: 204, No Fill";
    error.Waterfall = {"Default Waterfall", "Control"};
    error.LatencyMillis = unit.latencyMs;
    Record("AdLoadFailed", {{"ad_unit_id", unitId}, {"code", error.Code}});
    events.LoadFailed.Invoke(unitId, error);
}

// False until initialisation has finished, even if an ad was loaded before; a set noFill_ hides
// loaded ads without removing them.
bool MediationSdk::IsReady(AdFormatKind format, const std::string& unitId) const {
    return initialized_ && !noFill_ && ready_.count(unitId) > 0;
}

void MediationSdk::Show(AdFormatKind format, const std::string& unitId, const std::string& placement,
                        const std::string& customData) {
    Record(std::string("Show") + FormatCall(format),
           {{"ad_unit_id", unitId}, {"placement", placement}, {"custom_data", customData}});
    AdInfo info;
    bool fails = true;
    // An ad is used up by showing it, even when the display then fails, so the unit needs a new
    // load. With no ad ready, fails stays true and Play reports DisplayFailed; the show list does
    // not advance in that case.
    if (auto it = ready_.find(unitId); it != ready_.end()) {
        info = it->second;
        ready_.erase(it);
        fails = NextOutcome(showCursor_, unitId, Unit(unitId).show) == "display_failed";
    }
    info.Placement = placement;
    Play(format, unitId, std::move(info), fails).Forget();
}

engine::tasks::Task<void> MediationSdk::Play(AdFormatKind format, std::string unitId, AdInfo info, bool fails) {
    std::weak_ptr<bool> alive = alive_;
    auto& events = Events(format);
    try {
        // Waiting a frame keeps the display events from being raised inside the caller's Show
        // call.
        co_await engine::tasks::NextFrame();
    } catch (const engine::OperationCanceledException&) {
        co_return;
    }
    if (alive.expired() || !*alive.lock()) co_return;
    if (fails) {
        ErrorInfo error;
        error.Code = AdDisplayFailed;
        error.Message = "The ad could not be displayed";
        Record("AdDisplayFailed", {{"ad_unit_id", unitId}});
        events.DisplayFailed.Invoke(unitId, error, info);
        co_return;
    }
    Record("AdDisplayed", {{"ad_unit_id", unitId}, {"placement", info.Placement}});
    events.Displayed.Invoke(unitId, info);
    ReportRevenue(format, unitId, info);

    const UnitSettings unit = Unit(unitId);
    // For an unset length, a rewarded ad lasts 5000 ms and other formats 3000 ms; a configured 0
    // is kept as 0.
    const int closeAfter =
        unit.closeAfterMs >= 0 ? unit.closeAfterMs : (format == AdFormatKind::Rewarded ? 5000 : 3000);
    // The ad's end: the reward (for a rewarded ad) when it was watched through, then the hidden event.
    auto watchedFlag = std::make_shared<bool>(false);
    // The shared flag lets the ad count as watched once, so a repeated call from the host cannot
    // grant a second reward. Both callbacks hold copies and the alive pointer, because the host
    // may call them after this coroutine has ended.
    auto onWatched = [this, alive, format, unitId, info, watchedFlag] {
        if (alive.expired() || !*alive.lock() || *watchedFlag) return;
        *watchedFlag = true;
        Record("AdWatched", {{"ad_unit_id", unitId}});
        if (format == AdFormatKind::Rewarded) Events(format).ReceivedReward.Invoke(unitId, Reward{"reward", 1}, info);
    };
    auto onClosed = [this, alive, format, unitId, info](bool earlyClose) {
        if (alive.expired() || !*alive.lock()) return;
        Record("AdHidden", {{"ad_unit_id", unitId}, {"watched_to_end", !earlyClose}});
        Events(format).Hidden.Invoke(unitId, info);
    };
    // If the host accepts the ad, ending it is left to the two callbacks, and this coroutine must
    // stop or the ad would end twice.
    if (auto host = host_.lock())
        if (host->PresentFullScreen({format, unitId, info.NetworkName, closeAfter}, onWatched, onClosed)) co_return;
    // No screen: the ad plays unseen and is watched to its end.
    try {
        co_await engine::tasks::Delay(closeAfter, {}, DelayType::Unscaled);
    } catch (const engine::OperationCanceledException&) {
        co_return;
    }
    if (alive.expired() || !*alive.lock()) co_return;
    // The reward has to come before the hidden event.
    onWatched();
    onClosed(false);
}

void MediationSdk::ReportRevenue(AdFormatKind format, const std::string& unitId, const AdInfo& info) {
    // The setting counts extra reports: 2 makes three in all, and a negative number still leaves
    // one.
    const int copies = 1 + std::max(0, Setting<int>("revenue_duplicates", 0));
    // Any other text runs the handlers directly on the calling thread, before this method returns.
    const bool onThread = Setting<std::string>("revenue_callbacks", "thread") == "thread";
    if (!onThread) {
        for (int i = 0; i < copies; ++i) FireRevenuePaid(format, unitId, info);
        return;
    }
    // At most nine reporters are kept: the oldest is joined first; the rest at destruction.
    reporters_.emplace_back([this, format, unitId, info, copies] {
        for (int i = 0; i < copies; ++i) FireRevenuePaid(format, unitId, info);
    });
    // When a ninth thread has been added, the caller waits here until the oldest one ends, and
    // eight remain.
    if (reporters_.size() > 8) {
        reporters_.front().join();
        reporters_.erase(reporters_.begin());
    }
}

// Handlers are copied under the lock and called without it, so a handler may subscribe another one
// without blocking on the mutex. They run on whichever thread called this method and must not
// assume the main thread.
void MediationSdk::FireRevenuePaid(AdFormatKind format, const std::string& unitId, const AdInfo& info) {
    std::vector<RevenueHandler> handlers;
    {
        std::lock_guard lock(revenueMutex_);
        for (const auto& [id, entry] : revenueHandlers_)
            if (entry.first == format) handlers.push_back(entry.second);
    }
    RecordFromAnyThread("AdRevenuePaid", {{"ad_unit_id", unitId}, {"revenue", info.Revenue}});
    for (auto& handler : handlers) handler(format, unitId, info);
}

void MediationSdk::RecordFromAnyThread(const std::string& call, nlohmann::json fields) {
    if (engine::tasks::MainThread::IsMainThread()) {
        Record(call, std::move(fields));
        return;
    }
    // Record is for the main thread only, so the line is posted there. The weak pointer drops it
    // if the SDK is gone by then, and also if the SDK is not owned by a shared_ptr.
    std::weak_ptr<MediationSdk> self = weak_from_this();
    engine::tasks::MainThread::Post([self, call, fields = std::move(fields)]() mutable {
        if (auto sdk = self.lock()) sdk->Record(call, std::move(fields));
    });
}

void MediationSdk::SetExtraParameter(AdFormatKind format, const std::string& unitId, const std::string& name,
                                     const std::string& value) {
    unitExtra_[unitId][name] = value;
    Record(std::string("Set") + FormatCall(format) + "ExtraParameter",
           {{"ad_unit_id", unitId}, {"name", name}, {"value", value}});
}

void MediationSdk::SetLocalExtraParameter(AdFormatKind format, const std::string& unitId, const std::string& name,
                                          std::any value) {
    unitLocalExtra_[unitId][name] = std::move(value);
    // The value is left out because an std::any cannot be written as JSON.
    Record(std::string("Set") + FormatCall(format) + "LocalExtraParameter", {{"ad_unit_id", unitId}, {"name", name}});
}

std::string MediationSdk::UnitExtraParameter(const std::string& unitId, const std::string& name) const {
    auto u = unitExtra_.find(unitId);
    if (u == unitExtra_.end()) return {};
    auto it = u->second.find(name);
    return it == u->second.end() ? std::string() : it->second;
}

// The pointer leads into the SDK's own table, so it must not be kept beyond the SDK; null means
// the parameter was not set.
const std::any* MediationSdk::LocalExtraParameter(const std::string& unitId, const std::string& name) const {
    auto u = unitLocalExtra_.find(unitId);
    if (u == unitLocalExtra_.end()) return nullptr;
    auto it = u->second.find(name);
    return it == u->second.end() ? nullptr : &it->second;
}

void MediationSdk::CreateBanner(const std::string& unitId, BannerPosition position) {
    Record("CreateBanner", {{"ad_unit_id", unitId}, {"position", static_cast<int>(position)}});
    banners_[unitId] = position;
    Load(AdFormatKind::Banner, unitId);
}

void MediationSdk::ShowBanner(const std::string& unitId) {
    Record("ShowBanner", {{"ad_unit_id", unitId}});
    // A banner not loaded yet has nothing to show.
    auto it = ready_.find(unitId);
    if (it == ready_.end()) return;
    // Revenue is reported when a banner becomes the shown one, not on repeated calls: showing A
    // twice reports once, while A, B, A reports three times.
    const bool wasShown = shownBanner_ == unitId;
    shownBanner_ = unitId;
    auto position = banners_.count(unitId) ? banners_[unitId] : BannerPosition::BottomCenter;
    if (auto host = host_.lock()) host->ShowBanner(unitId, position);
    if (!wasShown) ReportRevenue(AdFormatKind::Banner, unitId, it->second);
}

void MediationSdk::HideBanner(const std::string& unitId) {
    Record("HideBanner", {{"ad_unit_id", unitId}});
    // Forgetting the shown unit makes its next ShowBanner count as a new display with its own
    // revenue report.
    if (shownBanner_ == unitId) shownBanner_.clear();
    if (auto host = host_.lock()) host->HideBanner();
}

}  // namespace tessaline::platform::sdk::mediation
