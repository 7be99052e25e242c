// The dynamic floor strategy on the manual clock, over the mediation stand-in and a scripted floor request: the
// first loads go out without a floor, each hidden impression asks for the next floor, the answer (or the fallback
// floor) goes to the unit before the next load, and no-fills and errors take their pauses.
#include <gtest/gtest.h>

#include "dynamic_floor_harness.hpp"

namespace tessaline::services::ads::floors {
namespace {

using namespace floors::harness;

constexpr const char* kFills =
    R"({"default": {"fill": ["fill"], "latency_ms": 50, "revenue": 0.002, "network": "Mintegral", "close_after_ms": 500}})";

TEST(DynamicFloor, HiddenImpressionAsksForTheNextFloorWhichTheNextLoadCarries) {
    Dynamic d(kFills);
    d.LoadToFill();
    EXPECT_EQ(d.sdk->floorsAtLoad, std::vector<std::string>{""});
    EXPECT_EQ(d.invoker->UnitId(), "dyn-inter");
    // The show completes only after the floor request for the next ad has finished.
    d.api->open = false;
    EXPECT_FALSE(d.Show(120).has_value());
    ASSERT_EQ(d.api->asked.size(), 1u);
    // A fresh install: the displayed impression is counted before its hidden event.
    const Asked& first = d.api->asked[0];
    EXPECT_DOUBLE_EQ(first.revenue, 0.002);
    EXPECT_EQ(first.adSource, "Mintegral");
    EXPECT_EQ(first.advertisementType, "interstitial");
    EXPECT_EQ(first.requestType, "initial");
    EXPECT_EQ(first.impressionNumber, 1);
    EXPECT_EQ(first.impressionTry, 1);
    EXPECT_EQ(first.adUnitId, "dyn-inter");
    EXPECT_EQ(d.store->GetInt("Applovin_Dynamic_ImpressionNumber"), 1);
    d.api->open = true;
    ASSERT_TRUE(d.driver.RunUntil([&] { return d.listener.completed >= 2; }, 300));
    EXPECT_EQ(d.sdk->floorsAtLoad, (std::vector<std::string>{"", "0.35"}));
    // The loaded ad carries the floor decision into the "needed" parameters.
    const auto params = d.invoker->GetAdNeededAnalyticsParams("GameFinish");
    EXPECT_EQ(params.value("request_id", ""), "r-1");
    EXPECT_EQ(params.value("ad_floor", ""), "0.35");

    // The next impression: "on_loading_success", the count goes on.
    d.api->answers = {DynamicFloorData::Success("0.5", "r-2")};
    EXPECT_EQ(d.Show(), true);
    ASSERT_TRUE(d.driver.RunUntil([&] { return d.sdk->floorsAtLoad.size() >= 3; }, 300));
    EXPECT_EQ(d.api->asked.back().requestType, "on_loading_success");
    EXPECT_EQ(d.api->asked.back().impressionNumber, 2);
    EXPECT_EQ(d.sdk->floorsAtLoad.back(), "0.5");
}

TEST(DynamicFloor, FailedRequestsUseTheFallbackFloorFirstThenKeepTheLastOne) {
    struct Case {
        std::deque<DynamicFloorData> answers;
        std::vector<std::string> floors;  // at the loads after the first and the second impression
    };
    const std::vector<Case> cases = {
        // Nothing ever answered: revenue 0.002 x (0.1 x 1000) = "0.2", kept.
        {{DynamicFloorData::Fail()}, {"0.2", "0.2"}},
        // An empty floor is no floor received.
        {{DynamicFloorData::Success("", "r-1")}, {"0.2", "0.2"}},
        // A good answer, then a failure: the good one stays.
        {{DynamicFloorData::Success("0.35", "r-1"), DynamicFloorData::Fail()}, {"0.35", "0.35"}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        Dynamic d(kFills);
        d.api->answers = cases[i].answers;
        d.LoadToFill();
        EXPECT_EQ(d.Show(), true) << i;
        ASSERT_TRUE(d.driver.RunUntil([&] { return d.listener.completed >= 2; }, 300)) << i;
        EXPECT_EQ(d.Show(), true) << i;
        ASSERT_TRUE(d.driver.RunUntil([&] { return d.listener.completed >= 3; }, 300)) << i;
        EXPECT_EQ(d.sdk->floorsAtLoad, (std::vector<std::string>{"", cases[i].floors[0], cases[i].floors[1]})) << i;
    }
}

TEST(DynamicFloor, AnExcludedNetworkAsksNothingAndTheNextLoadReusesTheFloor) {
    Dynamic d(R"({"default": {"fill": ["fill"], "latency_ms": 50, "revenue": 0.002, "network": "META",
                  "close_after_ms": 500}})",
              AdElementType::Rewarded);
    d.LoadToFill();
    EXPECT_EQ(d.Show(), true);
    ASSERT_TRUE(d.driver.RunUntil([&] { return d.listener.completed >= 2; }, 300));
    EXPECT_TRUE(d.api->asked.empty());
    EXPECT_EQ(d.sdk->floorsAtLoad, (std::vector<std::string>{"", ""}));
    EXPECT_EQ(d.store->GetInt("Applovin_Dynamic_Rewarded_ImpressionNumber"), 1);
    EXPECT_EQ(d.invoker->UnitId(), "dyn-reward");
}

TEST(DynamicFloor, NoFillBeforeAnyFloorTakesTheErrorPause) {
    Dynamic d(R"({"default": {"fill": ["204", "204", "fill"], "latency_ms": 0, "revenue": 0.002,
                  "network": "Mintegral"}})");
    d.invoker->Load();
    // Error pauses of 1 s, then 2 s; no floor request, no failure report, the adapter is not told.
    d.driver.RunFor(900);
    EXPECT_EQ(d.sdk->floorsAtLoad.size(), 1u);
    d.driver.RunFor(300);
    EXPECT_EQ(d.sdk->floorsAtLoad.size(), 2u);
    d.driver.RunFor(1600);
    EXPECT_EQ(d.sdk->floorsAtLoad.size(), 2u);
    ASSERT_TRUE(d.driver.RunUntil([&] { return d.listener.completed == 1; }, 60));
    EXPECT_EQ(d.sdk->floorsAtLoad.size(), 3u);
    EXPECT_TRUE(d.api->asked.empty());
    EXPECT_EQ(d.listener.failed, 0);
    EXPECT_EQ(std::count(d.tracker->events.begin(), d.tracker->events.end(), "ad_interstitial_load_failed"), 0);
}

TEST(DynamicFloor, NoFillAtAFloorAsksAgainWithTheTryCountAndPausesFromTheThreshold) {
    for (int threshold : {2, 3}) {
        DynamicAdUnitConfig config;
        config.impTryThreshold = threshold;
        config.exponentialDelays = {5};
        Dynamic d(R"({"default": {"fill": ["fill", "204", "204", "fill"], "latency_ms": 0, "revenue": 0.002,
                      "network": "Mintegral", "close_after_ms": 500}})",
                  AdElementType::Interstitial, config);
        d.LoadToFill();
        // The floor request after a hidden impression (try 1) never waits; the no-fill after it raises the try to 2.
        EXPECT_EQ(d.Show(), true);
        d.driver.RunFor(200);
        EXPECT_EQ(d.api->asked[0].impressionTry, 1);
        if (threshold == 2) {
            // Try 2 reached the threshold: the no-fill pause (5 s) comes first.
            EXPECT_EQ(d.api->asked.size(), 1u);
            d.driver.RunFor(5000);
        }
        ASSERT_GE(d.api->asked.size(), 2u) << threshold;
        EXPECT_EQ(d.api->asked[1].impressionTry, 2) << threshold;
        EXPECT_DOUBLE_EQ(d.api->asked[1].revenue, 0.002);
        EXPECT_EQ(d.api->asked[1].requestType, "on_loading_success");
        // The third try waits the pause in both cases; the fill then resets the try count.
        d.driver.RunFor(200);
        EXPECT_EQ(d.api->asked.size(), 2u) << threshold;
        d.driver.RunFor(5000);
        EXPECT_EQ(d.api->asked.size(), 3u) << threshold;
        EXPECT_EQ(d.api->asked[2].impressionTry, 3) << threshold;
        ASSERT_TRUE(d.driver.RunUntil([&] { return d.listener.completed == 2; }, 60)) << threshold;
        EXPECT_EQ(d.invoker->Logic().ImpressionTry(), 1);
    }
}

TEST(DynamicFloorLogic, WhatCountsAsNoFill) {
    struct Case {
        int code;
        std::string failureInfo;
        bool noFill;
    };
    const std::vector<Case> cases = {
        {sdk::NoFill, "", true},
        {sdk::AdLoadFailed, "Network X: Code: 204, Message: No Fill", true},
        {sdk::AdLoadFailed, "network x: CODE: 204 NO FILL", true},
        {sdk::AdLoadFailed, "Code: 204", false},
        {sdk::AdLoadFailed, "", false},
        {-1, "Code: 204 No Fill", false},
    };
    auto settings = std::make_shared<AdsSettings>();
    DynamicFloorLogic logic(foundation::logging::LogManager::GetLogger("Logic"), "[T]", "interstitial",
                            DynamicAdUnitConfigRuntime(std::nullopt), std::make_shared<ScriptedApi>(),
                            std::make_shared<platform::storage::MemoryKeyValueStore>());
    for (const auto& c : cases) {
        sdk::ErrorInfo error;
        error.Code = c.code;
        error.AdLoadFailureInfo = c.failureInfo;
        EXPECT_EQ(logic.IsNoFill(error), c.noFill) << c.code << " " << c.failureInfo;
    }
    EXPECT_FALSE(logic.IsSupportNetwork("facebook"));
    EXPECT_FALSE(logic.IsSupportNetwork("META"));
    EXPECT_TRUE(logic.IsSupportNetwork("Mintegral"));
}

}  // namespace
}  // namespace tessaline::services::ads::floors
