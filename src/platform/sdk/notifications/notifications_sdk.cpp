#include "platform/sdk/notifications/notifications_sdk.hpp"

#include "engine/tasks/scheduler.hpp"

namespace tessaline::platform::sdk::notifications {

namespace {
engine::tasks::Task<void> Answer(bool granted, std::function<void(bool)> done) {
    co_await engine::tasks::NextFrame();
    if (done) done(granted);
}
}  // namespace

void NotificationsSdk::RequestPermission(std::function<void(bool)> done) {
    const bool granted = Setting("permission_granted", true);
    Record("RequestPermission", {{"granted", granted}});
    Answer(granted, std::move(done)).Forget();
}

}  // namespace tessaline::platform::sdk::notifications
