/*
 * Plays one turn of a level through the signal bus and checks that the binding passes signals both
 * ways: bus signals reach the user, and the user's own signals reach bus subscribers until the
 * binding is destroyed.
 */
#include <gtest/gtest.h>

#include "app/config/config_providers.hpp"
#include "app/save/user_signal_binding.hpp"
#include "app/signals/feature_signals.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "app/signals/signal_bus_installer.hpp"
#include "engine/signals/signal_declarations.hpp"
#include "user_fixture.hpp"

namespace tessaline::app::save {
namespace {

using namespace app::signals;

TEST(UserSignalBinding, HandlersAndFiresGoThroughTheBus) {
    testing::UserFixture f;
    std::shared_ptr<User> user = f.MakeUser();
    // Starts the user with empty signals, so what arrives on the bus below comes through the
    // binding.
    user->SetSignals({});
    auto bus = std::make_shared<engine::signals::SignalBus>();
    engine::signals::SignalDeclarations declarations;
    SignalBusInstaller::DeclareSignals(declarations, "test");
    declarations.DeclareInto(*bus);
    auto binding = std::make_unique<UserSignalBinding>(user, bus);
    int amountChanged = 0, saved = 0;
    auto s1 = bus->Subscribe<BoosterSignal::BoosterAmountChanged>([&] { ++amountChanged; });
    auto s2 = bus->Subscribe<GameplaySignal::SaveLevelProgress>([&](const GameplaySignal::SaveLevelProgress& p) {
        ASSERT_NE(p.LevelProgress, nullptr);
        // The handler edits the progress while the save is under way; the stored 3 lives show that
        // the write comes after the handlers.
        p.LevelProgress->SetLives(3);
        ++saved;
    });
    user->SetIsTutorialFinished(true);
    user->SetLevelIndex(1);
    auto level = testing::MakeLevel("level-a");
    f.loader->loaded = level;
    bus->Fire(GameplaySignal::LevelLoaded{level});
    bus->Fire<BoosterSignal::BoosterApplied>();
    EXPECT_EQ(amountChanged, 1);
    bus->Fire(GameplaySignal::TurnProcessed{false, levels::LevelType::Default});
    bus->Fire<GameplaySignal::TurnEnded>();
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(f.Stored()["level_progress"]["lives"], 3);
    EXPECT_EQ(f.Stored()["level_progress"]["mistakes"], 1);
    binding.reset();
    // Taken after the binding is gone, so an unchanged count means that the second TurnEnded no
    // longer reaches the user.
    int saves = f.SaveCount();
    bus->Fire<GameplaySignal::TurnEnded>();
    EXPECT_EQ(f.SaveCount(), saves);
}

}  // namespace
}  // namespace tessaline::app::save
