// The console's registry of named actions: order, the one picked, names taken twice, and an action that fails.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "debug/console/debug_console.hpp"

namespace tessaline::debug {
namespace {

TEST(DebugConsole, RunsThePickedActionAndSurvivesOneThatThrows) {
    DebugConsole console;
    std::vector<std::string> ran;
    EXPECT_TRUE(console.RegisterAction("first", [&] { ran.push_back("first"); }));
    EXPECT_TRUE(console.RegisterAction("fails", [&] {
        ran.push_back("fails");
        throw std::runtime_error("broken");
    }));
    EXPECT_TRUE(console.RegisterAction("last", [&] { ran.push_back("last"); }));
    // A second action under a taken name is refused; the first one stays.
    EXPECT_FALSE(console.RegisterAction("first", [&] { ran.push_back("second first"); }));
    EXPECT_EQ(console.Names(), (std::vector<std::string>{"first", "fails", "last"}));

    EXPECT_TRUE(console.Run("fails"));
    EXPECT_TRUE(console.Run("first"));
    EXPECT_TRUE(console.Run(std::size_t{2}));
    EXPECT_FALSE(console.Run("missing"));
    EXPECT_FALSE(console.Run(std::size_t{3}));
    EXPECT_EQ(ran, (std::vector<std::string>{"fails", "first", "last"}));
}

}  // namespace
}  // namespace tessaline::debug
