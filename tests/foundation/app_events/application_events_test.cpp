/*
 * Checks how pause and focus notices travel from the application to the registered listeners. The
 * engine driver raises a notice, ObjectEventsListener passes it on, and ApplicationEventsInvoker
 * calls the listeners one after another, waiting for each to finish. Some tests skip the driver
 * and call ObjectEventsListener directly. The recorders write to one shared log, so the order
 * between listeners can be compared as a list. The last test reaches the same path through the
 * dependency container.
 */
#include <gtest/gtest.h>

#include "engine/di/container.hpp"
#include "engine/tasks/scheduler.hpp"
#include "foundation/app_events/application_event_system_installer.hpp"
#include "foundation/app_events/application_events_invoker.hpp"
#include "foundation/app_events/object_events_listener.hpp"
#include "support/engine/engine_driver.hpp"

namespace tessaline::foundation::app_events {
namespace {

using engine::tasks::CancellationToken;
using engine::tasks::Task;

// Each call is logged before it fails or waits, so the log shows when a listener was reached, not
// when it finished.
class Recorder : public IApplicationEventsListener {
public:
    Recorder(std::string name, std::vector<std::string>& log) : name(std::move(name)), log(log) {}

    Task<void> OnPause(bool isPause, CancellationToken token) override {
        lastToken = token;
        log.push_back(name + (isPause ? ":pause" : ":resume"));
        // The function is a coroutine, so the exception ends up in the returned task and is not
        // thrown straight at the caller.
        if (failWith) throw std::runtime_error(*failWith);
        // With zero frames the task finishes within the call, and the next listener follows at
        // once.
        if (waitFrames > 0) co_await engine::tasks::DelayFrame(waitFrames);
    }
    Task<void> OnFocus(bool isFocus, CancellationToken) override {
        log.push_back(name + (isFocus ? ":focus" : ":blur"));
        co_return;
    }

    std::string name;
    // Held by reference, so the log must be declared before the recorders that use it and outlive
    // them.
    std::vector<std::string>& log;
    int waitFrames = 0;
    std::optional<std::string> failWith;
    CancellationToken lastToken;
};

// Leaves OnPause to the interface's default, which lets a test see that a listener may handle one
// notice and ignore the other.
class FocusOnly : public IApplicationEventsListener {
public:
    Task<void> OnFocus(bool, CancellationToken) override {
        ++calls;
        co_return;
    }
    int calls = 0;
};

class ApplicationEventsTest : public ::testing::Test {
protected:
    testing::EngineDriver driver;
    // This shared pointer has an empty owner: it points at the driver's notices without keeping
    // them alive. The driver is therefore declared first, so that it is destroyed last.
    std::shared_ptr<ObjectEventsListener> objectEvents = std::make_shared<ObjectEventsListener>(
        std::shared_ptr<engine::loop::ApplicationNotices>(std::shared_ptr<void>(), &driver.Notices()));
    ApplicationEventsInvoker invoker{objectEvents};
    std::vector<std::string> log;
    Recorder a{"A", log}, b{"B", log}, c{"C", log}, d{"D", log};
};

TEST_F(ApplicationEventsTest, LevelsInOrderThenRegistrationOrder) {
    invoker.AddListener(&a, ListenerPriorityLevel::High);
    invoker.AddListener(&b, ListenerPriorityLevel::Normal);
    invoker.AddListener(&d, ListenerPriorityLevel::Low);
    // C is registered last but at High, so it comes right after A and ahead of B and D.
    invoker.AddListener(&c, ListenerPriorityLevel::High);
    driver.Pause(true);
    driver.Focus(false);
    EXPECT_EQ(log, (std::vector<std::string>{"A:pause", "C:pause", "B:pause", "D:pause", "A:blur", "C:blur", "B:blur",
                                             "D:blur"}));
}

TEST_F(ApplicationEventsTest, RegistrationRules) {
    invoker.AddListener(&a, ListenerPriorityLevel::Normal);
    invoker.AddListener(&a, ListenerPriorityLevel::Normal);
    // 3 and -1 lie outside the three levels. Both calls are ignored, as the log without B shows.
    invoker.AddListener(&b, static_cast<ListenerPriorityLevel>(3));
    invoker.AddListener(&b, static_cast<ListenerPriorityLevel>(-1));
    invoker.RemoveListener(&c);  // not registered
    objectEvents->OnApplicationPause(true);
    EXPECT_EQ(log, (std::vector<std::string>{"A:pause", "A:pause"}));

    log.clear();
    // A was registered twice and one removal takes away one entry, so A is still called once. The
    // second removal further down clears it before the next case.
    invoker.RemoveListener(&a);
    objectEvents->OnApplicationPause(true);
    EXPECT_EQ(log, (std::vector<std::string>{"A:pause"}));

    // At High and Normal: the High registration goes first.
    log.clear();
    invoker.RemoveListener(&a);
    invoker.AddListener(&b, ListenerPriorityLevel::High);
    invoker.AddListener(&c, ListenerPriorityLevel::High);
    invoker.AddListener(&d, ListenerPriorityLevel::Normal);
    invoker.AddListener(&c, ListenerPriorityLevel::Normal);
    // C's High entry goes and its Normal entry, added after D, stays. Had the Normal one gone
    // instead, the log would read B, C, D.
    invoker.RemoveListener(&c);
    objectEvents->OnApplicationPause(true);
    EXPECT_EQ(log, (std::vector<std::string>{"B:pause", "D:pause", "C:pause"}));
}

// A keeps no claim to its old place: removed and added again, it is called after B.
TEST_F(ApplicationEventsTest, ReRegisteringMovesToTheEndOfItsLevel) {
    invoker.AddListener(&a, ListenerPriorityLevel::Normal);
    invoker.AddListener(&b, ListenerPriorityLevel::Normal);
    invoker.RemoveListener(&a);
    invoker.AddListener(&a, ListenerPriorityLevel::Normal);
    objectEvents->OnApplicationPause(false);
    EXPECT_EQ(log, (std::vector<std::string>{"B:resume", "A:resume"}));
}

TEST_F(ApplicationEventsTest, AWaitingListenerDelaysEveryLaterListener) {
    a.waitFrames = 1;
    invoker.AddListener(&a, ListenerPriorityLevel::High);
    invoker.AddListener(&b, ListenerPriorityLevel::Normal);
    invoker.AddListener(&c, ListenerPriorityLevel::Low);
    objectEvents->OnApplicationPause(true);
    // B and C have not been reached although they sit at other levels: the wait holds up the whole
    // round, not just A's own level.
    EXPECT_EQ(log, (std::vector<std::string>{"A:pause"}));
    driver.RunFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"A:pause", "B:pause", "C:pause"}));
}

TEST_F(ApplicationEventsTest, ChangesDuringASuspendedDeliveryAreSafe) {
    a.waitFrames = 1;
    auto removed = std::make_unique<Recorder>("R", log);
    invoker.AddListener(&a, ListenerPriorityLevel::High);
    invoker.AddListener(removed.get(), ListenerPriorityLevel::Normal);
    invoker.AddListener(&b, ListenerPriorityLevel::Normal);
    objectEvents->OnApplicationPause(true);
    // The round is suspended in A at this point and R's turn is still to come.
    invoker.RemoveListener(removed.get());
    // Frees the recorder, so the resumed round must check that a listener is still registered
    // before it uses the pointer.
    removed.reset();
    invoker.AddListener(&c, ListenerPriorityLevel::Normal);
    driver.RunFrames(2);
    // R was removed and is skipped; C was added during the round and has to wait for the next one.
    EXPECT_EQ(log, (std::vector<std::string>{"A:pause", "B:pause"}));
    log.clear();
    a.waitFrames = 0;
    objectEvents->OnApplicationPause(false);
    EXPECT_EQ(log, (std::vector<std::string>{"A:resume", "B:resume", "C:resume"}));
}

// An exception ends only the failing listener's call. C at the same level and B at the next one
// are still reached, and the error is reported once rather than lost.
TEST_F(ApplicationEventsTest, AFailingListenerIsReportedAndTheOthersStillRun) {
    a.failWith = "broken listener";
    invoker.AddListener(&a, ListenerPriorityLevel::High);
    invoker.AddListener(&c, ListenerPriorityLevel::High);
    invoker.AddListener(&b, ListenerPriorityLevel::Normal);
    objectEvents->OnApplicationPause(true);
    EXPECT_EQ(log, (std::vector<std::string>{"A:pause", "C:pause", "B:pause"}));
    ASSERT_EQ(driver.UnobservedErrors().size(), 1u);
    // Looks for the message inside the report, so the text around it may change.
    EXPECT_NE(driver.UnobservedErrors()[0].find("broken listener"), std::string::npos);
}

TEST_F(ApplicationEventsTest, DefaultOperationsDoNothing) {
    FocusOnly focusOnly;
    invoker.AddListener(&focusOnly, ListenerPriorityLevel::Normal);
    objectEvents->OnApplicationPause(true);
    objectEvents->OnApplicationFocus(true);
    // The pause went to the default and left the counter alone; the one call comes from the focus
    // notice.
    EXPECT_EQ(focusOnly.calls, 1);
    EXPECT_TRUE(driver.UnobservedErrors().empty());
}

TEST_F(ApplicationEventsTest, TokenIsCancelledOnlyAtDisposeAndNoticesStopThen) {
    invoker.AddListener(&a, ListenerPriorityLevel::High);
    driver.Pause(true);
    // A default token can never be cancelled, so this shows that the invoker passed on one of its
    // own.
    ASSERT_TRUE(a.lastToken.CanBeCanceled());
    EXPECT_FALSE(a.lastToken.IsCancellationRequested());
    // Disposing does two things: it cancels the token the listeners were given, and it stops
    // passing on notices, so the later resume leaves the log empty.
    invoker.Dispose();
    EXPECT_TRUE(a.lastToken.IsCancellationRequested());
    log.clear();
    driver.Pause(false);
    EXPECT_TRUE(log.empty());
}

TEST(ApplicationEventSystemInstallerTest, BindsTheCollectorOnTheApplicationNotices) {
    testing::EngineDriver driver;
    engine::di::Container container;
    // Again a pointer without ownership. The driver is declared before the container and so
    // outlives it.
    container.Bind<engine::loop::ApplicationNotices>().FromInstance(
        std::shared_ptr<engine::loop::ApplicationNotices>(std::shared_ptr<void>(), &driver.Notices()));
    ApplicationEventSystemInstaller installer;
    container.Install(installer);
    auto collector = container.Resolve<IApplicationEventsListenerCollector>();
    // Both resolves must give the same object, or listeners added through one would miss the
    // notices that reach the other.
    EXPECT_EQ(collector, container.Resolve<IApplicationEventsListenerCollector>());
    std::vector<std::string> log;
    Recorder a("A", log);
    collector->AddListener(&a, ListenerPriorityLevel::Normal);
    driver.Pause(true);
    EXPECT_EQ(log, std::vector<std::string>{"A:pause"});
    // The recorder is destroyed before the container, so it is removed here to leave no dangling
    // pointer in the collector.
    collector->RemoveListener(&a);
}

}  // namespace
}  // namespace tessaline::foundation::app_events
