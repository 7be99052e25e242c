// The consent flow over the consent stand-in with a scripted form: its statuses, a flow asked for while one runs,
// the time limit that covers only the refresh, and a cancellation by the caller.
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/exceptions.hpp"
#include "engine/tasks/task_completion_source.hpp"
#include "platform/storage/memory_key_value_store.hpp"
#include "services/ads/consent/consent_service.hpp"
#include "services/ads/consent/consent_timeout_decorator.hpp"
#include "support/engine/engine_driver.hpp"

namespace tessaline::services::ads {
namespace {

using app::ports::ads::ConsentFormStatus;
using app::ports::ads::ConsentStatus;

// A form that stays open until the test answers it, so a test can look at the flow while the
// player is deciding.
class ScriptedForm final : public IConsentForm {
public:
    // Not a coroutine: it returns the task of a completion source that Answer settles later. Each
    // show gets a new source, since a settled one cannot be used again and one form serves several
    // flows.
    engine::tasks::Task<ConsentFormAnswer> ShowAsync() override {
        ++shown;
        answer.emplace();
        return answer->GetTask();
    }
    // Needs a ShowAsync before it; until then answer is empty and there is no source to settle.
    void Answer(ConsentFormAnswer a) { answer->TrySetResult(a); }
    int shown = 0;
    std::optional<engine::tasks::TaskCompletionSource<ConsentFormAnswer>> answer;
};

// The store is a member of its own, beside the SDK that uses it, so a test can empty it between
// two flows. The driver is built first because delays and time limits run on its clock.
struct ConsentFixture : ::testing::Test {
    testing::EngineDriver driver;
    std::shared_ptr<platform::storage::MemoryKeyValueStore> store =
        std::make_shared<platform::storage::MemoryKeyValueStore>();
    std::shared_ptr<platform::sdk::consent::ConsentSdk> sdk =
        std::make_shared<platform::sdk::consent::ConsentSdk>(platform::sdk::SdkPaths{}, store);
    std::shared_ptr<ScriptedForm> form = std::make_shared<ScriptedForm>();
    std::shared_ptr<ConsentSettings> settings = std::make_shared<ConsentSettings>();
};

// Walks one flow through its statuses. TryShow runs up to the refresh before it returns, so
// Pending is visible without a frame; after the refresh's 1000 ms the status is Updated while the
// form is open.
TEST_F(ConsentFixture, TheFlowGoesPendingUpdatedSuccessAndAFlowAskedMeanwhileAnswersAtOnce) {
    sdk->required = true;
    sdk->updateDelayMs = 1000;
    ConsentService service(sdk, form);
    EXPECT_EQ(service.ConsentStatus(), ConsentStatus::NotInitialized);
    auto flow = service.TryShow(false, {});
    EXPECT_EQ(service.ConsentStatus(), ConsentStatus::Pending);
    auto again = service.TryShow(false, {});
    // The second call does not wait for the first or join it: it is complete at once with the
    // current status, and the count of 1 below shows that it opened no second form.
    ASSERT_TRUE(again.IsCompleted());
    EXPECT_EQ(again.Result(), ConsentStatus::Pending);
    driver.RunFor(1100);
    EXPECT_EQ(service.ConsentStatus(), ConsentStatus::Updated);
    EXPECT_EQ(form->shown, 1);
    form->Answer(ConsentFormAnswer::Given);
    driver.RunFrames(2);
    ASSERT_TRUE(flow.IsCompleted());
    EXPECT_EQ(flow.Result(), ConsentStatus::Success);
    EXPECT_EQ(service.ConsentFormStatus(), ConsentFormStatus::Obtained);
    EXPECT_TRUE(service.IsAdsAllowed());
}

// Status and form status are separate answers: the first says how the flow ended, the second
// whether the player decided. A refusal is a decision, so it is Obtained, while a dismissed form
// is still Required though the flow ended in Success. None of these rows allows ads.
TEST_F(ConsentFixture, AFormDismissedOrAFailedRefreshLeavesAdsWithoutConsent) {
    struct Case {
        std::string updateError;
        // Empty in the last row, where the refresh fails and no form opens that could be answered.
        std::optional<ConsentFormAnswer> answer;
        ConsentStatus status;
        ConsentFormStatus formStatus;
    } cases[] = {
        {"", ConsentFormAnswer::Dismissed, ConsentStatus::Success, ConsentFormStatus::Required},
        {"", ConsentFormAnswer::Refused, ConsentStatus::Success, ConsentFormStatus::Obtained},
        {"", ConsentFormAnswer::NotShown, ConsentStatus::Error, ConsentFormStatus::Required},
        {"the server cannot be reached", std::nullopt, ConsentStatus::Error, ConsentFormStatus::Unknown},
    };
    for (const auto& c : cases) {
        // Emptied together with a new SDK, so an answer kept from the row before cannot decide
        // this one.
        store->DeleteAll();
        auto s = std::make_shared<platform::sdk::consent::ConsentSdk>(platform::sdk::SdkPaths{}, store);
        s->required = true;
        s->updateError = c.updateError;
        ConsentService service(s, form);
        auto flow = service.TryShow(false, {});
        // Must be long enough for the refresh to end and the form to open, because Answer needs an
        // open form.
        driver.RunFor(100);
        if (c.answer) form->Answer(*c.answer);
        driver.RunFrames(2);
        ASSERT_TRUE(flow.IsCompleted());
        EXPECT_EQ(flow.Result(), c.status);
        EXPECT_EQ(service.ConsentFormStatus(), c.formStatus);
        EXPECT_FALSE(service.IsAdsAllowed());
    }
}

TEST_F(ConsentFixture, TheTimeLimitCoversTheRefreshOnlyNeverTheForm) {
    sdk->required = true;
    // The refresh answers after 1 s; the player takes 60 s on the form.
    sdk->updateDelayMs = 1000;
    ConsentTimeoutDecorator service(sdk, form, settings);
    auto flow = service.TryShow(false, {});
    // Far past the limit of 4 s, with the form open for about 59 s of it. The flow is still
    // waiting, so the limit stopped counting when the refresh answered.
    driver.RunFor(60000);
    EXPECT_FALSE(flow.IsCompleted());
    form->Answer(ConsentFormAnswer::Given);
    driver.RunFrames(2);
    ASSERT_TRUE(flow.IsCompleted());
    EXPECT_EQ(flow.Result(), ConsentStatus::Success);

    // A refresh of 5 s against the limit of 4 s: Canceled after about 4 s, and the late answer changes nothing.
    auto slowSdk = std::make_shared<platform::sdk::consent::ConsentSdk>(platform::sdk::SdkPaths{});
    slowSdk->required = true;
    slowSdk->updateDelayMs = 5000;
    auto slowForm = std::make_shared<ScriptedForm>();
    ConsentTimeoutDecorator slow(slowSdk, slowForm, settings);
    auto cut = slow.TryShow(false, {});
    // 3900 ms and then 4100 ms: the two checks stand 100 ms before and after the limit.
    driver.RunFor(3900);
    EXPECT_FALSE(cut.IsCompleted());
    driver.RunFor(200);
    ASSERT_TRUE(cut.IsCompleted());
    EXPECT_EQ(cut.Result(), ConsentStatus::Canceled);
    // At 6100 ms the refresh's answer, due at 5000 ms, has come. It must neither replace Canceled
    // nor open the form.
    driver.RunFor(2000);
    EXPECT_EQ(slow.ConsentStatus(), ConsentStatus::Canceled);
    EXPECT_EQ(slowForm->shown, 0);
}

// Both ways of being cut leave the status Canceled, but they differ for the caller: the time limit
// gives Canceled as the result, while the caller's own cancellation comes back as an exception.
TEST_F(ConsentFixture, ACancellationByTheCallerReachesItAndLeavesCanceled) {
    sdk->updateDelayMs = 5000;
    ConsentTimeoutDecorator service(sdk, form, settings);
    engine::tasks::CancellationTokenSource source;
    auto flow = service.TryShow(false, source.Token());
    // 500 ms is well before the limit of 4 s and the refresh's 5 s, so only the caller's token can
    // have ended the flow.
    driver.RunFor(500);
    source.Cancel();
    driver.RunFrames(2);
    ASSERT_TRUE(flow.IsCompleted());
    EXPECT_THROW(flow.Result(), engine::OperationCanceledException);
    EXPECT_EQ(service.ConsentStatus(), ConsentStatus::Canceled);
}

}  // namespace
}  // namespace tessaline::services::ads
