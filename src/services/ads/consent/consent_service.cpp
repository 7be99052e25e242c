/*
 * Runs the consent flow as a small state machine around a shared Flow record. TryShow starts the
 * SDK's refresh and then waits on the record's completed flag, while OnUpdated and ShowForm, set
 * going by the SDK's callback, move the status and raise the flag. The status goes from Pending to
 * Updated and on to Success or Error; cancelling the token puts Canceled in their place. TryShow
 * returns whatever status stands once the flag is up.
 */
#include "services/ads/consent/consent_service.hpp"

#include "engine/tasks/scheduler.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"

namespace tessaline::services::ads {

namespace {
constexpr const char* kTag = "[ConsentService]";
auto Log() { return foundation::logging::LogManager::GetLogger<ConsentService>(); }
}  // namespace

// Shared by TryShow, the token callback and ShowForm, so it outlives whichever ends first.
// Cancelling sets both flags, and the later steps test them to leave the Canceled status alone.
struct ConsentService::Flow {
    bool completed = false;
    bool canceled = false;
    engine::tasks::CancellationTokenRegistration registration;
};

ConsentService::ConsentService(std::shared_ptr<platform::sdk::consent::ConsentSdk> sdk,
                               std::shared_ptr<IConsentForm> form)
    : _sdk(std::move(sdk)), _form(std::move(form)) {}

ConsentService::~ConsentService() {
    // The registered callback holds a bare this, so it must not stay registered beyond the
    // service.
    if (_flow) _flow->registration.Dispose();
}

ConsentService::FormStatus ConsentService::ConsentFormStatus() const {
    const auto status = _sdk->ConsentStatus();
    // A string other than these three becomes Unknown.
    FormStatus answer = status == "NotRequired" ? FormStatus::NotRequired
                        : status == "Required"  ? FormStatus::Required
                        : status == "Obtained"  ? FormStatus::Obtained
                                                : FormStatus::Unknown;
    foundation::logging::LogDebug(Log(), "{0} Actual consent status : {1}", kTag, app::ports::ads::ToString(answer));
    return answer;
}

void ConsentService::SetStatus(Status status) {
    _status = status;
    foundation::logging::LogDebug(Log(), "{0} Updated consent status : {1}", kTag, app::ports::ads::ToString(status));
}

engine::tasks::Task<ConsentService::Status> ConsentService::TryShow(bool isUserUnderAgeOfConsent,
                                                                    engine::tasks::CancellationToken token) {
    foundation::logging::LogDebug(Log(), "{0} TryShow consent status : {1}", kTag, app::ports::ads::ToString(_status));
    // Pending is the refresh and Updated the form phase: a second call then gets the current
    // status at once and starts nothing. Success, Error and Canceled let a new flow begin.
    if (_status == Status::Pending || _status == Status::Updated) co_return _status;

    auto flow = std::make_shared<Flow>();
    _flow = flow;
    // Set before the request goes out, so an answer arriving inside that call is not overwritten
    // by Pending.
    SetStatus(Status::Pending);
    flow->registration = token.Register([this, flow] {
        if (flow->completed) return;
        flow->canceled = true;
        flow->completed = true;
        SetStatus(Status::Canceled);
    });
    // A late SDK answer does not prolong the flow; if the flow is gone, the callback returns
    // without touching this.
    std::weak_ptr<Flow> weak = flow;
    _sdk->RequestConsentInfoUpdate(isUserUnderAgeOfConsent, [this, weak](std::string error) {
        if (auto f = weak.lock()) OnUpdated(f, error);
    });
    std::function<bool()> done = [flow] { return flow->completed; };
    engine::tasks::Task<void> wait = engine::tasks::WaitUntil(done, token);
    try {
        co_await wait;
    } catch (...) {
        // The failing path drops the registration too, as its callback refers to this service and
        // the flow.
        flow->registration.Dispose();
        throw;
    }
    flow->registration.Dispose();
    co_return _status;
}

void ConsentService::OnUpdated(const std::shared_ptr<Flow>& flow, const std::string& error) {
    if (flow->canceled || flow->completed) return;
    if (!error.empty()) {
        foundation::logging::LogError(Log(), "{0} Consent information update failed: {1}", kTag, error);
        SetStatus(Status::Error);
        flow->completed = true;
        return;
    }
    SetStatus(Status::Updated);
    // Not awaited here: TryShow learns of the end through flow->completed.
    ShowForm(flow).Forget();
}

engine::tasks::Task<void> ConsentService::ShowForm(std::shared_ptr<Flow> flow) {
    // The form only when consent is required and no answer is kept.
    if (_sdk->ConsentStatus() == "Required") {
        auto form = _form;
        engine::tasks::Task<ConsentFormAnswer> shown = form->ShowAsync();
        const ConsentFormAnswer answer = co_await shown;
        // Cancelled while the form was open: the answer is not passed to the SDK and the status
        // stays Canceled.
        if (flow->canceled) co_return;
        if (answer == ConsentFormAnswer::NotShown) {
            foundation::logging::LogError(Log(), "{0} The consent form could not be shown", kTag);
            SetStatus(Status::Error);
            flow->completed = true;
            co_return;
        }
        // Given stores true and Refused stores false. Dismissed stores nothing, yet the flow still
        // ends in Success.
        if (answer != ConsentFormAnswer::Dismissed) _sdk->SetConsentAnswer(answer == ConsentFormAnswer::Given);
    }
    if (flow->canceled) co_return;
    SetStatus(Status::Success);
    flow->completed = true;
}

}  // namespace tessaline::services::ads
