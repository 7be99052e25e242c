/*
 * Starts the inner consent flow under a linked token and polls its status until it leaves Pending
 * or the limit passes. Past the limit it cancels through the linked source; otherwise it awaits
 * the flow to its end. Either way the result is read from the inner service's status.
 */
#include "services/ads/consent/consent_timeout_decorator.hpp"

#include "engine/core/exceptions.hpp"
#include "engine/tasks/scheduler.hpp"

namespace tessaline::services::ads {

namespace {
// Realtime seconds, meaningful as a difference between two readings.
double NowSeconds() {
    auto* scheduler = engine::tasks::Scheduler::Current();
    if (!scheduler) return 0;
    return std::chrono::duration<double>(scheduler->Now(engine::tasks::DelayType::Realtime)).count();
}
}  // namespace

ConsentTimeoutDecorator::ConsentTimeoutDecorator(std::shared_ptr<platform::sdk::consent::ConsentSdk> sdk,
                                                 std::shared_ptr<IConsentForm> form,
                                                 std::shared_ptr<ConsentSettings> settings)
    : _inner(std::make_shared<ConsentService>(std::move(sdk), std::move(form))), _settings(std::move(settings)) {}

engine::tasks::Task<ConsentTimeoutDecorator::Status> ConsentTimeoutDecorator::TryShow(
    bool isUserUnderAgeOfConsent, engine::tasks::CancellationToken token) {
    // Cancelling this source ends the inner flow without cancelling the caller's token, while the
    // caller's own cancellation still reaches the flow and the wait.
    auto linked = std::make_shared<engine::tasks::CancellationTokenSource>(
        engine::tasks::CancellationTokenSource::CreateLinkedTokenSource(
            std::vector<engine::tasks::CancellationToken>{token}));
    auto inner = _inner;
    engine::tasks::Task<Status> flow = inner->TryShow(isUserUnderAgeOfConsent, linked->Token());
    const double start = NowSeconds();
    const double limit = _settings ? _settings->timeoutSeconds : 4.0;
    std::function<bool()> refreshing = [inner, start, limit] {
        // With a start of 10.0 and a limit of 4.0 the wait goes on at 13.9 and stops at 14.0.
        // Updated also stops it, so time on the form is not counted.
        return inner->ConsentStatus() == Status::Pending && NowSeconds() - start < limit;
    };
    engine::tasks::Task<void> wait = engine::tasks::WaitWhile(refreshing, linked->Token());
    co_await wait;
    if (inner->ConsentStatus() == Status::Pending) {
        // The inner flow records Canceled; its task ends cancelled and is not awaited.
        linked->Cancel();
        flow.Forget();
        co_return inner->ConsentStatus();
    }
    co_await flow;
    co_return inner->ConsentStatus();
}

}  // namespace tessaline::services::ads
