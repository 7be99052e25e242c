/*
 * Simulates ad bids: the SDK makes request objects, and loading one brings a success or failure
 * callback after a set latency. LoadAd hands a copy of the request to Start, which counts and
 * records it and launches the Answer coroutine. Requests hold the SDK weakly, so they do not keep
 * it alive.
 */
#include "platform/sdk/header_bidding/header_bidding_sdk.hpp"

#include "engine/core/exceptions.hpp"
#include "engine/tasks/scheduler.hpp"

namespace tessaline::platform::sdk::header_bidding {

// Because a copy is started, callbacks set on this object afterwards do not reach the running
// request, and each call is a request of its own. Once the SDK is gone, the call does nothing.
void AdRequest::LoadAd() {
    if (auto sdk = sdk_.lock()) {
        // The SDK keeps the request until it answers.
        auto self = std::shared_ptr<AdRequest>(new AdRequest(*this));
        sdk->Start(std::move(self));
    }
}

void HeaderBiddingSdk::Initialize(const std::string& appKey) {
    initialized_ = true;
    // The key itself is not recorded.
    Record("Initialize", {{"app_key_set", !appKey.empty()}});
}

void HeaderBiddingSdk::SetAdNetworkInfo(const std::string& mediation) {
    Record("SetAdNetworkInfo", {{"mediation", mediation}});
}

// The SDK must be owned by a shared_ptr; otherwise weak_from_this is empty and the request's
// LoadAd does nothing.
std::shared_ptr<AdRequest> HeaderBiddingSdk::MakeBannerRequest(int width, int height, const std::string& slotId) {
    return std::shared_ptr<AdRequest>(new AdRequest(weak_from_this(), RequestKind::Banner, width, height, slotId));
}

std::shared_ptr<AdRequest> HeaderBiddingSdk::MakeVideoRequest(int width, int height, const std::string& slotId) {
    return std::shared_ptr<AdRequest>(new AdRequest(weak_from_this(), RequestKind::Video, width, height, slotId));
}

void HeaderBiddingSdk::Start(std::shared_ptr<AdRequest> request) {
    ++requests_;
    const std::string answer = Setting<std::string>("answer", "success");
    Record(
        request->kind_ == RequestKind::Banner ? "BannerRequest" : "VideoRequest",
        {{"width", request->width_}, {"height", request->height_}, {"slot_id", request->slotId_}, {"answer", answer}});
    // The request is already counted and recorded; only its answer is left out.
    if (answer == "never") return;
    Answer(std::move(request), answer, Setting<int>("latency_ms", 200)).Forget();
}

engine::tasks::Task<void> HeaderBiddingSdk::Answer(std::shared_ptr<AdRequest> request, std::string answer,
                                                   int latencyMs) {
    std::weak_ptr<HeaderBiddingSdk> self = weak_from_this();
    try {
        co_await engine::tasks::Delay(latencyMs, {}, engine::tasks::DelayType::Unscaled);
    } catch (const engine::OperationCanceledException&) {
        co_return;
    }
    // The coroutine can outlive the SDK, so members may be used only after this check.
    if (self.expired()) co_return;
    if (answer == "failure") {
        Record("RequestFailed", {{"slot_id", request->slotId_}});
        if (request->onFailure_)
            request->onFailure_(AdError{204, "no bid", std::string("no bid for ") + request->slotId_});
        co_return;
    }
    // Any other answer text counts as success. For slot "a" the response holds the std::string
    // "bid:a", so reading it needs an any_cast to std::string.
    Record("RequestAnswered", {{"slot_id", request->slotId_}});
    if (request->onSuccess_) request->onSuccess_(AdResponse{std::string("bid:") + request->slotId_});
}

}  // namespace tessaline::platform::sdk::header_bidding
