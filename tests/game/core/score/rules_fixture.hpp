#pragma once
// A player save, the built-in remote settings, a declared signal bus and a manual clock for the rule
// services.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/save/user_fixture.hpp"
#include "app/signals/feature_signals.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "support/signals/every_signal.hpp"
#include "engine/signals/signal_bus.hpp"
#include "platform/time/manual_clock.hpp"

namespace tessaline::game::rules_testing {

class RulesFixture : public ::testing::Test, public app::save::testing::UserFixture {
public:
    RulesFixture() {
        tessaline::testing::DeclareEverySignal(*bus);
        user = MakeWiredUser();
        user->SetIsTutorialFinished(true);
    }

    // A save over the fixture's store whose signals go to the bus, as the wiring connects them.
    std::shared_ptr<app::save::User> MakeWiredUser() {
        auto made = std::shared_ptr<app::save::User>(MakeUser().release());
        app::save::UserSignals signals;
        signals.saveLevelProgress = [bus = bus](app::save::LevelProgress& p) {
            bus->Fire(app::signals::GameplaySignal::SaveLevelProgress{&p});
        };
        signals.saveLevelWords = [bus = bus] { bus->Fire(app::signals::DailyChallengeSignals::SaveLevelWords{}); };
        made->SetSignals(std::move(signals));
        return made;
    }

    // Loads a default level the save knows by index 1 ("level-a").
    levels::LevelInfoPtr LoadDefault() {
        user->SetLevelIndex(1);
        loader->loaded = app::save::testing::MakeLevel("level-a");
        return loader->loaded;
    }
    levels::LevelInfoPtr LoadOfType(levels::LevelType type) {
        loader->loaded = app::save::testing::MakeLevel("other", type);
        return loader->loaded;
    }
    // Gives the current default level a saved tile list, as after a turn.
    void SaveSomeTiles() {
        app::save::WordInfo tile("apple", "Fruits", false, false, 0, {}, false, false);
        app::save::LevelProgress::WordsByCategory byCategory;
        byCategory.Set("Fruits", {tile});
        user->SetWordDataForShuffle({tile}, byCategory);
    }

    template <class S>
    std::vector<S>& Record() {
        auto list = std::make_shared<std::vector<S>>();
        subscriptions.push_back(bus->Subscribe<S>([list](const S& s) { list->push_back(s); }));
        records.push_back(list);
        return *list;
    }

    static app::signals::PresenterList Tiles(int n) { return app::signals::PresenterList(static_cast<std::size_t>(n)); }

    std::shared_ptr<engine::signals::SignalBus> bus = std::make_shared<engine::signals::SignalBus>();
    std::shared_ptr<platform::time::ManualClock> clock = std::make_shared<platform::time::ManualClock>();
    std::shared_ptr<app::save::User> user;
    std::vector<engine::signals::Subscription> subscriptions;
    std::vector<std::shared_ptr<void>> records;
};

}  // namespace tessaline::game::rules_testing
