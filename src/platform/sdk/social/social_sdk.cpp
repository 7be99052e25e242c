/*
 * Answers an initialisation request after the delay in the settings, counted in unscaled time, and
 * reports the end through the flag and the callback.
 */
#include "platform/sdk/social/social_sdk.hpp"

#include "engine/tasks/scheduler.hpp"

namespace tessaline::platform::sdk::social {

namespace {
engine::tasks::Task<void> CompleteLater(int delayMs, std::function<void()> done) {
    co_await engine::tasks::Delay(delayMs, {}, engine::tasks::DelayType::Unscaled);
    done();
}
}  // namespace

void SocialSdk::Init(std::function<void()> onInitComplete) {
    const bool fails = Setting("init_fails", false);
    Record("Init", {{"succeeds", !fails}});
    CompleteLater(Setting("init_delay_ms", 0), [this, fails, cb = std::move(onInitComplete)] {
        // Set first, so that the callback already sees the result.
        initialized_ = !fails;
        if (cb) cb();
    }).Forget();
}

}  // namespace tessaline::platform::sdk::social
