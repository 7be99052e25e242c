/*
 * Exercises the signal bus and its relatives Event and Observable, mainly for what happens when
 * handlers change things while they are being called. Subscribing returns a Subscription whose
 * lifetime controls the handler: destroying or unsubscribing it ends the delivery. A signal type
 * has to be declared on the bus before it is fired or subscribed to. Handlers run inside the Fire
 * call itself, and most tests append to a log there, so the log shows the delivery order directly.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/exceptions.hpp"
#include "engine/signals/observable.hpp"
#include "engine/signals/signal_bus.hpp"

namespace tessaline::engine::signals {
namespace {

struct LevelLoaded {
    int level = 0;
};
struct Ping {};
// Left out of DeclareSignal on purpose, for the checks on undeclared types.
struct Undeclared {};

class SignalBusTest : public ::testing::Test {
protected:
    // Runs before each test body, so the tests can subscribe to these two signals straight away.
    SignalBusTest() {
        bus.DeclareSignal<LevelLoaded>();
        bus.DeclareSignal<Ping>();
    }
    SignalBus bus;
    std::vector<std::string> log;
};

TEST_F(SignalBusTest, DeliversInSubscriptionOrderWithOnePayloadObject) {
    // Holds addresses rather than values, so a payload copied on its way to a handler would show.
    std::vector<const LevelLoaded*> seen;
    // The subscription is kept in a local because letting it go would end it before the fire.
    auto a = bus.Subscribe<LevelLoaded>([&](const LevelLoaded& s) {
        seen.push_back(&s);
        log.push_back("a" + std::to_string(s.level));
    });
    auto b = bus.Subscribe<LevelLoaded>([&] { log.push_back("b"); });  // handler without the value
    auto c = bus.Subscribe<LevelLoaded>([&](const LevelLoaded& s) {
        seen.push_back(&s);
        log.push_back("c");
    });
    LevelLoaded payload{7};
    bus.Fire(payload);
    EXPECT_EQ(log, (std::vector<std::string>{"a7", "b", "c"}));
    // Two entries for three handlers, as b takes no value.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], &payload);
    EXPECT_EQ(seen[1], &payload);

    log.clear();
    bus.Fire<LevelLoaded>();  // payload-free form fires a default value
    EXPECT_EQ(log, (std::vector<std::string>{"a0", "b", "c"}));
}

TEST_F(SignalBusTest, FiringWithNoHandlerIsSilentUndeclaredThrows) {
    EXPECT_NO_THROW(bus.Fire<Ping>());
    EXPECT_THROW(bus.Fire<Undeclared>(), InvalidOperationException);
    EXPECT_THROW(bus.Subscribe<Undeclared>([] {}), InvalidOperationException);
    try {
        bus.Fire<Undeclared>();
    } catch (const InvalidOperationException& e) {
        // The message has to name the signal type, so that a forgotten declaration can be traced.
        EXPECT_NE(std::string(e.what()).find("Undeclared"), std::string::npos);
    }
    bus.DeclareSignal<Ping>();  // declaring again keeps the handlers
    auto s = bus.Subscribe<Ping>([&] { log.push_back("p"); });
    bus.DeclareSignal<Ping>();
    bus.Fire<Ping>();
    // Exactly one entry: the repeated declaration neither dropped the handler nor doubled it.
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(SignalBusTest, HandlerUnsubscribedDuringAFireIsSkipped) {
    // Declared ahead of the first handler so that it can be captured, but assigned after it so
    // that it comes later in the delivery order.
    Subscription second;
    auto first = bus.Subscribe<Ping>([&] {
        log.push_back("first");
        second.Unsubscribe();  // e.g. a view disabled by an earlier handler
    });
    second = bus.Subscribe<Ping>([&] { log.push_back("second"); });
    auto third = bus.Subscribe<Ping>([&] { log.push_back("third"); });
    bus.Fire<Ping>();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "third"}));
    // The count covers first and third; the handler removed during the fire is gone from it.
    EXPECT_EQ(bus.SubscriberCount<Ping>(), 2u);
}

TEST_F(SignalBusTest, HandlerUnsubscribingItselfAndDestroyedOwner) {
    // Held by pointer so that the handler can destroy its own subscription. The bus has to keep
    // the callable alive until that call returns.
    auto owner = std::make_unique<Subscription>();
    *owner = bus.Subscribe<Ping>([&] {
        log.push_back("once");
        owner.reset();  // destroys the subscription (and its handler's owner) while it runs
    });
    auto other = bus.Subscribe<Ping>([&] { log.push_back("other"); });
    bus.Fire<Ping>();
    bus.Fire<Ping>();
    // The first fire reaches both handlers, the second only the one that is left.
    EXPECT_EQ(log, (std::vector<std::string>{"once", "other", "other"}));
}

TEST_F(SignalBusTest, HandlersAddedDuringAFireWaitForTheNextOne) {
    std::vector<Subscription> added;
    auto a = bus.Subscribe<Ping>([&] {
        log.push_back("a");
        // Subscribes on the first call only; without the check each fire would add one more
        // handler.
        if (added.empty()) added.push_back(bus.Subscribe<Ping>([&] { log.push_back("late"); }));
    });
    bus.Fire<Ping>();
    EXPECT_EQ(log, std::vector<std::string>{"a"});
    bus.Fire<Ping>();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "a", "late"}));
}

TEST_F(SignalBusTest, NestedFiresAndThrowingHandlers) {
    auto relay = bus.Subscribe<Ping>([&] {
        log.push_back("ping");
        bus.Fire(LevelLoaded{3});
    });
    auto level =
        bus.Subscribe<LevelLoaded>([&](const LevelLoaded& s) { log.push_back("level" + std::to_string(s.level)); });
    bus.Fire<Ping>();
    // The inner fire is finished before the relay returns, so nothing is queued for later.
    EXPECT_EQ(log, (std::vector<std::string>{"ping", "level3"}));

    auto bad = bus.Subscribe<LevelLoaded>([](const LevelLoaded&) { throw FormatException("handler"); });
    auto after = bus.Subscribe<LevelLoaded>([&] { log.push_back("after"); });
    log.clear();
    // An exception from a handler leaves through Fire to the caller and ends the delivery: level1
    // is logged, but the handler after the throwing one is not reached.
    EXPECT_THROW(bus.Fire(LevelLoaded{1}), FormatException);
    EXPECT_EQ(log, std::vector<std::string>{"level1"});
    bad.Unsubscribe();  // the bus is usable after a throwing fire
    bus.Fire(LevelLoaded{2});
    EXPECT_EQ(log, (std::vector<std::string>{"level1", "level2", "after"}));
}

TEST_F(SignalBusTest, UnsubscribeForms) {
    auto s = bus.Subscribe<Ping>([&] { log.push_back("x"); });
    EXPECT_TRUE(s.IsActive());
    // A subscription of another signal is not removed through Ping.
    auto lvl = bus.Subscribe<LevelLoaded>([] {});
    // The type named in the call must match the signal the subscription belongs to; on a mismatch
    // the subscription stays active.
    EXPECT_FALSE(bus.TryUnsubscribe<Ping>(lvl));
    EXPECT_TRUE(lvl.IsActive());

    bus.Unsubscribe<Ping>(s);
    EXPECT_FALSE(s.IsActive());
    bus.Fire<Ping>();
    EXPECT_TRUE(log.empty());
    // Not subscribed any more: Unsubscribe warns, TryUnsubscribe is silent; neither throws.
    EXPECT_NO_THROW(bus.Unsubscribe<Ping>(s));
    EXPECT_FALSE(bus.TryUnsubscribe<Ping>(s));
    Subscription never;
    EXPECT_FALSE(bus.TryUnsubscribe<Ping>(never));
    // Even a type that was not declared gives false here, whereas Fire and Subscribe throw for it.
    EXPECT_FALSE(bus.TryUnsubscribe<Undeclared>(never));

    auto byId = bus.Subscribe<Ping>([&] { log.push_back("id"); });
    bus.Unsubscribe<Ping>(byId.Id());
    // Removal by id goes past the handle, yet the handle must notice that it is no longer active.
    EXPECT_FALSE(byId.IsActive());
    bus.Fire<Ping>();
    EXPECT_TRUE(log.empty());
}

TEST(Subscription, MovesAndOutlivesItsSource) {
    auto bus = std::make_unique<SignalBus>();
    bus->DeclareSignal<Ping>();
    int calls = 0;
    Subscription a = bus->Subscribe<Ping>([&] { ++calls; });
    Subscription b = std::move(a);
    // After a move the source holds nothing, so its destruction cannot end the subscription that b
    // now owns.
    EXPECT_FALSE(a.IsActive());
    EXPECT_TRUE(b.IsActive());
    bus->Fire<Ping>();
    EXPECT_EQ(calls, 1);
    Subscription c;
    c = std::move(b);
    bus->Fire<Ping>();
    EXPECT_EQ(calls, 2);
    { Subscription scoped = std::move(c); }
    bus->Fire<Ping>();
    // The scoped owner took the subscription over and ended it on leaving its block, so the count
    // stays at 2.
    EXPECT_EQ(calls, 2);

    Subscription late = bus->Subscribe<Ping>([&] { ++calls; });
    // The subscription now outlives its bus and must report itself inactive instead of reaching
    // into freed memory.
    bus.reset();
    EXPECT_FALSE(late.IsActive());
    EXPECT_FALSE(late.Unsubscribe());  // the bus is gone: nothing to do
}

TEST(Subscription, BusDestroyedByItsOwnHandler) {
    auto bus = std::make_unique<SignalBus>();
    bus->DeclareSignal<Ping>();
    int after = 0;
    Subscription a = bus->Subscribe<Ping>([&] { bus.reset(); });  // e.g. a scene torn down by a signal
    Subscription b = bus->Subscribe<Ping>([&] { ++after; });
    // The first handler frees the bus while this call is still running on it, so whatever Fire
    // needs afterwards cannot live in the bus.
    bus->Fire<Ping>();
    EXPECT_EQ(bus, nullptr);
    EXPECT_EQ(after, 1);  // the fire finishes over its snapshot
    EXPECT_FALSE(a.IsActive());
}

TEST(Event, OrderKeyThenSubscriptionOrder) {
    Event<int> ev;
    std::vector<std::string> log;
    auto a = ev.Subscribe([&](int v) { log.push_back("a" + std::to_string(v)); }, 1);
    auto b = ev.Subscribe([&](int) { log.push_back("b"); }, 0);
    auto c = ev.Subscribe([&](int) { log.push_back("c"); }, 1);
    auto d = ev.Subscribe([&](int) { log.push_back("d"); }, -5);
    ev.Invoke(4);
    // Lower keys go first: d with -5, b with 0, then a and c, which share key 1 and keep the order
    // they subscribed in.
    EXPECT_EQ(log, (std::vector<std::string>{"d", "b", "a4", "c"}));
    ev.Clear();
    EXPECT_TRUE(ev.Empty());
    EXPECT_FALSE(a.IsActive());
}

TEST(Observable, NotifiesOnChangeOnly) {
    Observable<int> lives(3);
    std::vector<int> seen;
    auto s = lives.Subscribe([&](const int& v) { seen.push_back(v); });
    EXPECT_TRUE(seen.empty());  // no call at subscription
    lives.SetValue(3);
    EXPECT_TRUE(seen.empty());
    lives.SetValue(2);
    // Setting an equal value is no change, so 2 appears once in the list.
    lives.SetValue(2);
    lives.SetValue(5);
    EXPECT_EQ(seen, (std::vector<int>{2, 5}));
    EXPECT_EQ(lives.Value(), 5);
    s.Unsubscribe();
    lives.SetValue(1);
    EXPECT_EQ(seen.size(), 2u);
}

TEST(Observable, HandlerSettingTheValueAgain) {
    Observable<int> v(0);
    std::vector<std::string> log;
    auto clamp = v.Subscribe([&](const int& x) {
        log.push_back("clamp" + std::to_string(x));
        // The nested call stops by itself: with 10 the condition is false and the value is not set
        // again.
        if (x > 10) v.SetValue(10);
    });
    auto view = v.Subscribe([&](const int& x) { log.push_back("view" + std::to_string(x)); });
    v.SetValue(12);
    // The nested change is delivered in full first; the outer notification still passes its own value.
    EXPECT_EQ(log, (std::vector<std::string>{"clamp12", "clamp10", "view10", "view12"}));
    EXPECT_EQ(v.Value(), 10);
}

}  // namespace
}  // namespace tessaline::engine::signals
