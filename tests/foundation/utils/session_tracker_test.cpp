/*
 * Drives a SessionService through launches, backgrounding and returns, and checks the two counts
 * it keeps: one per launch and one per focus session. The tests raise focus and pause notices on
 * an ObjectEventsListener; the ApplicationEventsInvoker passes them to the service, which writes
 * its counts to the in-memory store. The service reacts to notices only between Initialize and its
 * destruction. The store and the manual clock outlive a single service, so a second service on the
 * same store stands for the next launch.
 */
#include <gtest/gtest.h>

#include "engine/di/container.hpp"
#include "foundation/app_events/application_events_invoker.hpp"
#include "foundation/app_events/object_events_listener.hpp"
#include "foundation/utils/session_tracker/session_service.hpp"
#include "foundation/utils/session_tracker/session_tracker_installer.hpp"
#include "platform/storage/memory_key_value_store.hpp"
#include "platform/time/manual_clock.hpp"
#include "support/engine/engine_driver.hpp"

namespace tessaline::foundation::utils::session_tracker {
namespace {

using platform::time::DateTime;
using platform::time::DateTimeKind;
using platform::time::TimeSpan;

class SessionTrackerTest : public ::testing::Test {
protected:
    testing::EngineDriver driver;
    // The inner shared_ptr has an empty owner and only points at the driver's notices, so it does
    // not keep them alive. The driver must therefore be declared before this member: members are
    // destroyed in reverse order, and the listener goes first.
    std::shared_ptr<app_events::ObjectEventsListener> objectEvents = std::make_shared<app_events::ObjectEventsListener>(
        std::shared_ptr<engine::loop::ApplicationNotices>(std::shared_ptr<void>(), &driver.Notices()));
    std::shared_ptr<app_events::ApplicationEventsInvoker> invoker =
        std::make_shared<app_events::ApplicationEventsInvoker>(objectEvents);
    std::shared_ptr<platform::storage::MemoryKeyValueStore> store =
        std::make_shared<platform::storage::MemoryKeyValueStore>();
    // Time moves only when a test advances it, so start times can be compared for equality.
    std::shared_ptr<platform::time::ManualClock> clock =
        std::make_shared<platform::time::ManualClock>(DateTime(2026, 5, 1, 9, 0, 0, DateTimeKind::Utc));

    std::unique_ptr<SessionService> MakeService() { return std::make_unique<SessionService>(invoker, store, clock); }
    void Background() { objectEvents->OnApplicationFocus(false); }
    void Foreground() { objectEvents->OnApplicationFocus(true); }
};

TEST_F(SessionTrackerTest, FirstLaunch) {
    auto service = MakeService();
    EXPECT_EQ(service->SessionNumber(), 0);
    EXPECT_EQ(service->FocusSessionsNumber(), 0);
    // Before Initialize the start time is a default DateTime, not the clock's 9:00.
    EXPECT_EQ(service->FocusSessionStartTime(), DateTime());
    Background();  // not registered yet
    EXPECT_FALSE(store->HasKey("SessionCountKey"));

    service->Initialize();
    EXPECT_EQ(service->SessionNumber(), 1);
    // The two keys are easily mixed up: SessionsNumberKey holds the launch count, SessionCountKey
    // the focus session count.
    EXPECT_EQ(store->GetInt("SessionsNumberKey"), 1);
    EXPECT_EQ(service->FocusSessionsNumber(), 1);
    EXPECT_EQ(service->FocusSessionStartTime(), clock->UtcNow());
    // Written when the session begins, so a run that ends in the foreground does not repeat the number.
    EXPECT_EQ(store->GetInt("SessionCountKey"), 1);
}

TEST_F(SessionTrackerTest, BackgroundAndBackBeginsOneNewSession) {
    auto service = MakeService();
    service->Initialize();
    Foreground();  // the focus gain at launch changes nothing
    EXPECT_EQ(service->FocusSessionsNumber(), 1);

    clock->Advance(TimeSpan::FromSeconds(30));
    Background();
    // Leaving and returning each raise two notices, a focus change and a pause change. The pair
    // must count once: the number goes from 1 to 2, not 3.
    objectEvents->OnApplicationPause(true);
    clock->Advance(TimeSpan::FromSeconds(30));
    objectEvents->OnApplicationPause(false);
    Foreground();
    EXPECT_EQ(service->FocusSessionsNumber(), 2);
    // The new session starts at the return, 60 seconds after launch, and not at the moment of
    // backgrounding.
    EXPECT_EQ(service->FocusSessionStartTime(), clock->UtcNow());
    EXPECT_EQ(store->GetInt("SessionCountKey"), 2);
    EXPECT_EQ(service->SessionNumber(), 1);
}

TEST_F(SessionTrackerTest, NextLaunchesContinueTheCounts) {
    // Different stored values, 9 and 4, show that each count continues from its own key: 10 and 5.
    store->SetInt("SessionsNumberKey", 9);
    store->SetInt("SessionCountKey", 4);
    auto service = MakeService();
    service->Initialize();
    EXPECT_EQ(service->SessionNumber(), 10);
    EXPECT_EQ(store->GetInt("SessionsNumberKey"), 10);
    EXPECT_EQ(service->FocusSessionsNumber(), 5);
    EXPECT_EQ(store->GetInt("SessionCountKey"), 5);

    // The process ends in the foreground; the next launch does not reuse 5.
    auto next =
        std::make_unique<SessionService>(std::make_shared<app_events::ApplicationEventsInvoker>(nullptr), store, clock);
    // This invoker has no event source, so the step from 5 to 6 comes from Initialize alone.
    next->Initialize();
    EXPECT_EQ(next->FocusSessionsNumber(), 6);
}

TEST_F(SessionTrackerTest, InstallerBindsOneServiceBehindBothContracts) {
    engine::di::Container container;
    container.Bind<app_events::IApplicationEventsListenerCollector>().FromInstance(
        std::static_pointer_cast<app_events::IApplicationEventsListenerCollector>(invoker));
    container.Bind<platform::storage::IKeyValueStore>().FromInstance(
        std::static_pointer_cast<platform::storage::IKeyValueStore>(store));
    container.Bind<platform::time::IClock>().FromInstance(std::static_pointer_cast<platform::time::IClock>(clock));
    SessionTrackerInstaller installer;
    container.Install(installer);
    auto sessions = container.Resolve<ISessionsTracker>();
    auto focus = container.Resolve<IFocusSessionTracker>();
    EXPECT_EQ(dynamic_cast<SessionService*>(sessions.get()), dynamic_cast<SessionService*>(focus.get()));
    // Initializing through one contract and reading the count through the other shows that both
    // share state.
    sessions->Initialize();
    EXPECT_EQ(focus->FocusSessionsNumber(), 1);
}

}  // namespace
}  // namespace tessaline::foundation::utils::session_tracker

namespace tessaline::foundation::utils::session_tracker {
namespace {

TEST_F(SessionTrackerTest, ADestroyedServiceNoLongerReceivesNotices) {
    auto service = MakeService();
    service->Initialize();
    // Destruction has to end the subscription, because the invoker and the listener live on in the
    // fixture. A service still listening would take the next return as a second session and store
    // 2.
    service.reset();
    Background();  // would touch the destroyed tracker
    Foreground();
    EXPECT_EQ(store->GetInt("SessionCountKey"), 1);
}

}  // namespace
}  // namespace tessaline::foundation::utils::session_tracker
