#pragma once
// Stand-in of the header-bidding SDK, driven by the "header_bidding" object of content/platform/ads.json:
// "answer" ("success", "failure" or "never"), "latency_ms", "screen_width", "screen_height" (pixels). Exactly
// one callback per request, on the main loop after the latency (none for "never"). Calls are recorded in
// "<data>/sdk/header_bidding.jsonl". Main thread only.
#include <any>
#include <functional>
#include <memory>
#include <string>

#include "engine/tasks/task.hpp"
#include "platform/sdk/common/sdk_stand_in.hpp"

namespace tessaline::platform::sdk::header_bidding {

// The bid answer; the object handed on is opaque to the game.
struct AdResponse {
    std::any response;
    const std::any& GetResponse() const { return response; }
};
struct AdError {
    int code = 0;
    std::string message;
    std::any inner;
    const std::any& GetInnerError() const { return inner; }
};

enum class RequestKind { Banner, Video };

class HeaderBiddingSdk;

class AdRequest {
public:
    void SetOnSuccess(std::function<void(const AdResponse&)> fn) { onSuccess_ = std::move(fn); }
    void SetOnFailure(std::function<void(const AdError&)> fn) { onFailure_ = std::move(fn); }
    // Starts the request.
    void LoadAd();

private:
    friend class HeaderBiddingSdk;
    AdRequest(std::weak_ptr<HeaderBiddingSdk> sdk, RequestKind kind, int width, int height, std::string slotId)
        : sdk_(std::move(sdk)), kind_(kind), width_(width), height_(height), slotId_(std::move(slotId)) {}
    std::weak_ptr<HeaderBiddingSdk> sdk_;
    RequestKind kind_;
    int width_, height_;
    std::string slotId_;
    std::function<void(const AdResponse&)> onSuccess_;
    std::function<void(const AdError&)> onFailure_;
};

class HeaderBiddingSdk : public SdkStandIn, public std::enable_shared_from_this<HeaderBiddingSdk> {
public:
    static constexpr const char* MaxMediation = "MAX";
    explicit HeaderBiddingSdk(const SdkPaths& paths) : SdkStandIn("header_bidding", "ads", "header_bidding", paths) {}

    virtual void Initialize(const std::string& appKey);
    virtual void SetAdNetworkInfo(const std::string& mediation);
    bool IsInitialized() const { return initialized_; }
    std::shared_ptr<AdRequest> MakeBannerRequest(int width, int height, const std::string& slotId);
    std::shared_ptr<AdRequest> MakeVideoRequest(int width, int height, const std::string& slotId);
    int ScreenWidth() const { return Setting<int>("screen_width", 1080); }
    int ScreenHeight() const { return Setting<int>("screen_height", 2400); }
    int RequestsMade() const { return requests_; }

private:
    friend class AdRequest;
    void Start(std::shared_ptr<AdRequest> request);
    engine::tasks::Task<void> Answer(std::shared_ptr<AdRequest> request, std::string answer, int latencyMs);

    bool initialized_ = false;
    int requests_ = 0;
};

}  // namespace tessaline::platform::sdk::header_bidding
