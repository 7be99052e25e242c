// The executable's autoplay run: with a frame limit it stops as a quit would, part-way through a level.
#include <gtest/gtest.h>

#include <sstream>

#include "composition/drivers.hpp"
#include "support/app/app_context_fixture.hpp"

namespace tessaline::composition {
namespace {

TEST(AutoplayDriverTest, AFrameLimitStopsTheRunAsAQuitWould) {
    testing::AppContextFixture app;
    app.withPresentation = true;
    app.Start();
    auto& loop = app.Driver().Loop();
    const int limit = static_cast<int>(loop.GetTime().frameCount()) + 400;
    std::ostringstream out;
    const int exitCode = AutoplayDriver(3, out, limit)(app.Container(), loop, app.Presentation()->Scene());
    EXPECT_EQ(exitCode, 0) << out.str();  // a quit is not a failure
    EXPECT_NE(out.str().find("stopped by quit"), std::string::npos) << out.str();
    EXPECT_LE(static_cast<int>(loop.GetTime().frameCount()), limit + 2);
}

}  // namespace
}  // namespace tessaline::composition
