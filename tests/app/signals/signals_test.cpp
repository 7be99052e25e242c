/*
 * Checks what signal payloads copy and what they share, and that declared signals can be fired
 * with no handler or reach several handlers in subscription order.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/signals/feature_signals.hpp"
#include "support/signals/every_signal.hpp"

namespace tessaline::app::signals {
namespace {

TEST(TutorialSignals, WordListsAreCopiedButTheClueListIsShared) {
    PresenterList words(2);
    TutorialSignals::WordsPositions positions(words, true);
    TutorialSignals::EndStep end(words);
    // The source list grows to 3 entries while both signals keep the 2 they copied.
    words.push_back(nullptr);
    EXPECT_EQ(positions.WordPresenters.size(), 2u);
    EXPECT_EQ(end.WordPresenters.size(), 2u);

    auto clues = std::make_shared<DailyChallengeSignals::ClueList>();
    DailyChallengeSignals::ActiveCluesUpdated updated{clues};
    // The signal holds the same shared list, so an entry added after its construction shows up in
    // it.
    clues->push_back(nullptr);
    EXPECT_EQ(updated.Clues->size(), 1u);
}

TEST(SignalBus, DeclaredSignalsFireSilentlyWithoutHandlersAndInOrderWithThem) {
    engine::signals::SignalBus bus;
    tessaline::testing::DeclareEverySignal(bus);
    EXPECT_NO_THROW(bus.Fire<GameplaySignal::OnLevelGenerated>());
    EXPECT_NO_THROW(bus.Fire<GameplaySignal::PauseDialogClosed>());
    std::vector<int> order;
    const EventsSignal::ContentDownloaded* seen = nullptr;
    auto first = bus.Subscribe<EventsSignal::ContentDownloaded>([&](const EventsSignal::ContentDownloaded& s) {
        order.push_back(1);
        seen = &s;
    });
    auto second = bus.Subscribe<EventsSignal::ContentDownloaded>([&](const EventsSignal::ContentDownloaded& s) {
        order.push_back(2);
        // Equal addresses show that both handlers receive the very same object, not a copy each.
        EXPECT_EQ(&s, seen);
    });
    bus.Fire(EventsSignal::ContentDownloaded{true, "garden"});
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace tessaline::app::signals
