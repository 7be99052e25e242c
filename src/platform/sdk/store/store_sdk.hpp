#pragma once
// Stand-in of the store: initialisation (recorded; the store answers at once) and the in-app review flow.
// Purchases come with the purchases subsystem.
//   settings "store.json": {"review_request_error": 0}  a non-zero code fails the review-info request
#include <functional>

#include "platform/sdk/common/sdk_stand_in.hpp"

namespace tessaline::platform::sdk::store {

class StoreSdk : public SdkStandIn {
public:
    explicit StoreSdk(const SdkPaths& paths) : SdkStandIn("store", paths) {}
    virtual void Initialize() {
        initialized_ = true;
        Record("Initialize");
    }
    virtual bool IsInitialized() const { return initialized_; }

    // The review flow in its two steps, each answering an error code (0 = none) through its callback, at
    // once. A launch needs the review info of a successful request.
    virtual void RequestReviewFlow(std::function<void(int error)> done) {
        const int error = Setting<int>("review_request_error", 0);
        reviewInfo_ = error == 0;
        Record("RequestReviewFlow", {{"error", error}});
        if (done) done(error);
    }
    virtual void LaunchReviewFlow(std::function<void(int error)> done) {
        const int error = reviewInfo_ ? 0 : 1;
        reviewInfo_ = false;
        Record("LaunchReviewFlow", {{"error", error}});
        if (done) done(error);
    }

private:
    bool initialized_ = false;
    bool reviewInfo_ = false;
};

}  // namespace tessaline::platform::sdk::store
