#include "platform/sdk/consent/consent_sdk.hpp"

#include "engine/tasks/scheduler.hpp"

namespace tessaline::platform::sdk::consent {

namespace {
engine::tasks::Task<void> Answer(std::string status, std::function<void(std::string)> done) {
    co_await engine::tasks::NextFrame();
    if (done) done(status);
}
}  // namespace

void ConsentSdk::RequestConsentInfoUpdate(bool underAgeOfConsent, std::function<void(std::string)> done) {
    const std::string status = Setting<std::string>("status", "NotRequired");
    Record("RequestConsentInfoUpdate", {{"under_age_of_consent", underAgeOfConsent}, {"status", status}});
    Answer(status, std::move(done)).Forget();
}

}  // namespace tessaline::platform::sdk::consent
