// Attribution in the running game: the start-up starts the attribution SDK once with the shipped settings'
// application id, and the conversion and deep-link callbacks the SDK plays reach the conversion events, the last
// deep link and the module's log, with the SDK key in none of the records or log lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/config/test_log_capture.hpp"
#include "services/backend/attribution/appsflyer_service.hpp"
#include "support/composition/full_game_fixture.hpp"

namespace tessaline::composition {
namespace {

namespace at = services::backend::attribution;
namespace sdk = platform::sdk::attribution;

// Swaps in an SDK that plays a prepared script and listens at both ends: the subscriptions note
// what the game passes on, and Calls() reads back what the SDK recorded.
class AttributionRoadTest : public testing::FullGameFixture {
protected:
    // The checks right after Start() already expect the scripted callbacks to have arrived, so a
    // subscription made in the test body after it would come too late.
    void Configure(engine::di::Container& c) override {
        std::filesystem::create_directories(scriptDir.Path());
        std::ofstream(scriptDir.Path() / "attribution.json") << nlohmann::json{
            {"device_id", "1700000000000-7654321"},
            {"conversion_data", "{\"af_status\":\"Non-organic\",\"media_source\":\"spring\"}"},
            {"deep_link",
             {{"status", "Found"},
              {"is_deferred", true},
              {"params", {{"deep_link_value", "level_7"}}}}}}.dump();
        // The override stands before the first Resolve, so what is resolved below cannot be built
        // around another SDK instance.
        c.Override<sdk::AttributionSdk>().FromInstance(
            std::make_shared<sdk::AttributionSdk>(platform::sdk::SdkPaths{app->data.Path(), scriptDir.Path()}));
        settings = c.Resolve<at::AppsflyerModuleSettings>();
        settings->isDebugging = true;
        conversions = std::make_shared<std::vector<std::string>>();
        // The handler holds its own share of the list, not the fixture, so a late call still
        // writes to a live vector.
        auto list = conversions;
        own.push_back(c.Resolve<at::IAppsFlyerConversionNotifier>()->ConversionDataReceivedSuccess().Subscribe(
            [list](const std::string& data) { list->push_back(data); }));
        deepLinks = c.Resolve<at::IDeeplinkListener>();
        updates = std::make_shared<std::vector<at::DeeplinkType>>();
        auto seen = updates;
        own.push_back(deepLinks->DeeplinkUpdated().Subscribe([seen](at::DeeplinkType t) { seen->push_back(t); }));
    }
    // Subscriptions go first, while the listener is still held here; the recorded lists stay, as
    // they hold plain values.
    void Release() override {
        own.clear();
        deepLinks.reset();
        settings.reset();
    }
    // Each record line is parsed as one JSON object and kept when its call field matches, in the
    // recorded order. A record without that field reads as null and is left out; a line that is
    // not JSON throws and fails the test.
    std::vector<nlohmann::json> Calls(const std::string& call) const {
        std::vector<nlohmann::json> out;
        for (const auto& line : app->SdkRecord("attribution")) {
            auto record = nlohmann::json::parse(line);
            if (record["call"] == call) out.push_back(record);
        }
        return out;
    }

    tessaline::testing::ScratchFolder scriptDir;
    std::shared_ptr<at::AppsflyerModuleSettings> settings;
    std::shared_ptr<at::IDeeplinkListener> deepLinks;
    std::shared_ptr<std::vector<std::string>> conversions;
    std::shared_ptr<std::vector<at::DeeplinkType>> updates;
    std::vector<engine::signals::Subscription> own;
};

TEST_F(AttributionRoadTest, TheScriptedCallbacksReachTheConversionEventTheLastDeepLinkAndTheLog) {
    tests::LogCapture log;
    ReturningPlayer(3);
    Start();

    const auto init = Calls("InitSdk");
    // Stops the test unless there is exactly one record, since init[0] is read next.
    ASSERT_EQ(init.size(), 1u);
    EXPECT_EQ(init[0]["dev_key_given"], true);
    EXPECT_EQ(init[0]["app_id"], settings->GetId().value_or("<none>"));
    EXPECT_EQ(Calls("StartSdk").size(), 1u);
    EXPECT_EQ(Calls("SubscribeDeepLink").size(), 1u);

    // Whole lists are compared, so a callback delivered twice fails as well as a lost one.
    EXPECT_EQ(*conversions, std::vector<std::string>{"{\"af_status\":\"Non-organic\",\"media_source\":\"spring\"}"});
    EXPECT_EQ(*updates, std::vector<at::DeeplinkType>{at::DeeplinkType::Deferred});
    EXPECT_EQ(deepLinks->GetActual().DeepLinkParams,
              (std::map<std::string, std::string>{{"deep_link_value", "level_7"}}));
    // The listener lives on its own root object of the scene.
    auto* object = Scene().Find(at::AppsflyerListener::ObjectName);
    ASSERT_NE(object, nullptr);
    EXPECT_NE(object->GetComponent<at::AppsflyerListener>(), nullptr);

    EXPECT_EQ(log.Count("info", "[AppsflyerListener] didReceiveConversionData {\"af_status\":\"Non-organic\""), 1);
    EXPECT_EQ(log.Count("info", "[AppsflyerDeeplinkProcessor] Found deferred deep link"), 1);
    EXPECT_EQ(log.Count("info", "[AppsflyerDeeplinkProcessor] Started"), 1);
    const std::string key = settings->GetKey().value_or("");
    // Searching for an empty key returns 0, not npos, so every line below would be reported; a
    // missing key has to stop the test here.
    ASSERT_FALSE(key.empty());
    for (const auto& line : log.Lines()) EXPECT_EQ(line.find(key), std::string::npos) << line;
    for (const auto& line : app->SdkRecord("attribution")) EXPECT_EQ(line.find(key), std::string::npos) << line;
}

}  // namespace
}  // namespace tessaline::composition
