/*
 * Simulates a consent flow in which an update request is answered later through a callback. Status
 * and ad permission are not stored but worked out on demand from the kept answer, the required
 * setting and whether an update has succeeded since the last Reset.
 */
#include "platform/sdk/consent/consent_sdk.hpp"

#include <algorithm>

#include "engine/tasks/scheduler.hpp"

namespace tessaline::platform::sdk::consent {

namespace {
engine::tasks::Task<void> Answer(int delayMs, std::function<void()> done) {
    // Even a zero delay waits for the next frame, so the callback does not run inside the request
    // call.
    if (delayMs > 0)
        co_await engine::tasks::Delay(delayMs, {}, engine::tasks::DelayType::Realtime);
    else
        co_await engine::tasks::NextFrame();
    done();
}
}  // namespace

ConsentSdk::ConsentSdk(const SdkPaths& paths, std::shared_ptr<storage::IKeyValueStore> store)
    : SdkStandIn("consent", paths), _store(std::move(store)) {
    required = Setting("required", false);
    updateDelayMs = std::max(0, Setting<int>("update_delay_ms", 50));
    updateError = Setting<std::string>("update_error", "");
}

bool ConsentSdk::HasAnswer() const { return _store && _store->HasKey(kAnswerKey); }

void ConsentSdk::RequestConsentInfoUpdate(bool underAgeOfConsent, std::function<void(std::string)> done) {
    const int request = ++_requests;
    // Copied now, so a later change of updateError does not alter the answer of this request.
    const std::string error = updateError;
    Record("RequestConsentInfoUpdate",
           {{"under_age_of_consent", underAgeOfConsent}, {"delay_ms", updateDelayMs}, {"error", error}});
    Answer(updateDelayMs, [this, request, error, done = std::move(done)] {
        // If requests 1 and 2 overlap, _requests is 2 when the first wakes, so its callback is
        // dropped and only the second answers.
        if (request != _requests) return;
        if (error.empty()) _updated = true;
        if (done) done(error);
    }).Forget();
}

std::string ConsentSdk::ConsentStatus() const {
    if (!_updated) return HasAnswer() ? "Obtained" : "Unknown";
    if (!required) return "NotRequired";
    return HasAnswer() ? "Obtained" : "Required";
}

bool ConsentSdk::CanRequestAds() const {
    // A kept answer decides alone: a refusal blocks ads even where consent is not required.
    if (HasAnswer()) return _store->GetInt(kAnswerKey, 0) == 1;
    return _updated && !required;
}

void ConsentSdk::SetConsentAnswer(bool given) {
    Record("SetConsentAnswer", {{"given", given}});
    if (_store) _store->SetInt(kAnswerKey, given ? 1 : 0);
}

void ConsentSdk::Reset() {
    Record("Reset");
    if (_store) _store->DeleteKey(kAnswerKey);
    _updated = false;
}

}  // namespace tessaline::platform::sdk::consent
