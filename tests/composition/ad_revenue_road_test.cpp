// A shown ad's revenue in the running game (headless; the mediation stand-in plays its ads unseen and reports the
// paid impression from a thread of its own): the revenue queue sends "ad_revenue_paid" and hands the impression to
// the attribution SDK's ad-revenue log, once.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/config/config_providers.hpp"
#include "services/ads/decorator/ads_service_decorator.hpp"
#include "support/app/app_context_fixture.hpp"

namespace tessaline::composition {
namespace {

using app::ports::ads::InterstitialPlacement;

std::vector<nlohmann::json> Calls(const tessaline::testing::AppContextFixture& app, const std::string& sdk,
                                  const std::string& call) {
    std::vector<nlohmann::json> out;
    for (const auto& line : app.SdkRecord(sdk)) {
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_object() && j.value("call", "") == call) out.push_back(j);
    }
    return out;
}

TEST(AdRevenueRoad, AShownInterstitialsRevenueReachesTheAttributionRecordOnce) {
    tessaline::testing::AppContextFixture app;
    app.store->SetString("user", R"({"tutorial_finished": true, "current_level_index": 6})");
    app.Start();
    auto& front = app.Ads().Real();
    ASSERT_TRUE(app.Driver().RunUntil([&] { return app.Ads().initialized && front.InterReady(); }, 60 * 8));
    app.Container().Resolve<app::config::InterPlacementConfigProvider>()->GetConfigInstance().game_finish = true;
    std::optional<bool> shown;
    auto run = [](services::ads::AdsServiceDecorator& f, std::optional<bool>& out) -> engine::tasks::Task<void> {
        out = co_await f.ShowInterstitialAsync(InterstitialPlacement::GameFinish, false, {});
    };
    run(front, shown).Forget();
    ASSERT_TRUE(app.Driver().RunUntil([&] { return shown.has_value(); }, 60 * 8));
    ASSERT_EQ(shown, true);
    // The impression is reported on the stand-in's own thread, in real time; the queue is drained once a second.
    auto inter = [&] {
        std::vector<nlohmann::json> out;
        for (auto& call : Calls(app, "attribution", "LogAdRevenue"))
            if (call["parameters"].dump().find("\"INTER\"") != std::string::npos) out.push_back(call);
        return out;
    };
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (inter().empty() && std::chrono::steady_clock::now() < until) {
        app.Driver().RunFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    app.Driver().RunFor(2500);
    const auto logged = inter();
    ASSERT_EQ(logged.size(), 1u);
    const auto shows = Calls(app, "mediation", "ShowInterstitial");
    ASSERT_EQ(shows.size(), 1u);
    const std::string unit = shows[0].value("ad_unit_id", "");
    const auto& record = logged[0];
    EXPECT_EQ(record.value("monetization_network", ""), "AppLovin Exchange");
    EXPECT_EQ(record.value("mediation_network", ""), "ApplovinMax");
    EXPECT_EQ(record.value("currency", ""), "USD");
    EXPECT_DOUBLE_EQ(record.value("revenue", 0.0), 0.0042);
    const auto parameters = record.value("parameters", nlohmann::json::array());
    ASSERT_EQ(parameters.size(), 4u);
    EXPECT_EQ(parameters[0], nlohmann::json::array({"country", "US"}));
    EXPECT_EQ(parameters[1], nlohmann::json::array({"ad_unit", unit}));
    EXPECT_EQ(parameters[2], nlohmann::json::array({"ad_type", "INTER"}));
    EXPECT_EQ(parameters[3], nlohmann::json::array({"placement", shows[0].value("placement", "?")}));
}

}  // namespace
}  // namespace tessaline::composition
