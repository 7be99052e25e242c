// The attribution service over the attribution stand-in: the SDK's start with the platform's key and id, the
// conversion callbacks passed on as events, the deep-link notices, and the module logger's switch.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/logging/recording_logger.hpp"
#include "platform/os/device_info.hpp"
#include "services/backend/attribution/appsflyer_service.hpp"
#include "support/app/app_context_fixture.hpp"

namespace tessaline::services::backend::attribution {
namespace {

namespace asdk = platform::sdk::attribution;
using foundation::logging::LogLevel;
using foundation::logging::testing::RecordingLogger;

// A distinctive text that the tests can search for in the records and in the log.
constexpr const char* kKey = "k3y-that-stays-secret";

// The service with either processor over a stand-in scripted by `standIn` (its settings file).
struct Attribution {
    // The script has to be on disk before the SDK is built over the folder, and the settings must
    // be filled before the processor and service that use them. The members with default
    // initialisers already exist when this body runs.
    explicit Attribution(const nlohmann::json& standIn = nlohmann::json::object(), bool deepLinks = false,
                         bool debugging = true) {
        std::filesystem::create_directories(folder.Path() / "settings");
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the SDK is created.
        std::ofstream(folder.Path() / "settings" / "attribution.json") << standIn.dump();
        sdk =
            std::make_shared<asdk::AttributionSdk>(platform::sdk::SdkPaths{folder.Path(), folder.Path() / "settings"});
        // The entry of another platform comes first, so a lookup that took the first entry without
        // comparing names would give the wrong key and id.
        settings->platformSettings = {{"Other", "other-key", "other.id"},
                                      {platform::os::PlatformName(), kKey, "com.example.game"}};
        settings->isDebugging = debugging;
        settings->isEnableDeeplink = deepLinks;
        logger = std::make_shared<AppsflyerLogger>(lines, settings);
        std::shared_ptr<IAppsflyerProcessor> processor;
        if (deepLinks) {
            // Also kept under its concrete type, since the tests call its deep-link methods.
            // Without deepLinks this member stays null.
            deepLinkProcessor = std::make_shared<AppsflyerDeeplinkProcessor>(sdk, settings, logger);
            processor = deepLinkProcessor;
        } else {
            processor = std::make_shared<AppsflyerCommonProcessor>(sdk, settings, logger);
        }
        service = std::make_shared<AppsflyerService>(processor, conversion, settings, logger, sdk, nullptr);
    }
    // Reads the file anew at each call, so it returns what the SDK has recorded up to that moment,
    // or an empty list if there is no file.
    std::vector<nlohmann::json> Records() const {
        std::vector<nlohmann::json> out;
        std::ifstream in(folder.Path() / "sdk" / "attribution.jsonl");
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
        return out;
    }
    // The unparsed text lets a test search for the key anywhere in the records, not just in an
    // expected field.
    std::string RecordText() const {
        std::ifstream in(folder.Path() / "sdk" / "attribution.jsonl");
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Both the whole text and the level must match; part of a line is not enough.
    bool Logged(const std::string& text, LogLevel level = LogLevel::Information) const {
        for (const auto& e : lines->Entries())
            if (e.text == text && e.level == level) return true;
        return false;
    }

    // Declared first and therefore destroyed last, after the SDK and the services that work with
    // paths inside it.
    testing::ScratchFolder folder;
    std::shared_ptr<asdk::AttributionSdk> sdk;
    std::shared_ptr<AppsflyerModuleSettings> settings = std::make_shared<AppsflyerModuleSettings>();
    std::shared_ptr<RecordingLogger> lines = std::make_shared<RecordingLogger>();
    std::shared_ptr<AppsflyerLogger> logger;
    std::shared_ptr<AppsFlyerConversionListener> conversion = std::make_shared<AppsFlyerConversionListener>();
    std::shared_ptr<AppsflyerDeeplinkProcessor> deepLinkProcessor;
    std::shared_ptr<AppsflyerService> service;
};

TEST(Attribution, TheConversionCallbacksBecomeEventsAndTheModuleLogsOnlyWhileDebugging) {
    const nlohmann::json script = {{"conversion_data", "{\"af_status\":\"Non-organic\"}"},
                                   {"conversion_error", "timeout"},
                                   {"app_open_attribution", "{\"link\":\"x\"}"},
                                   {"app_open_attribution_error", "no link"}};
    // The same script runs with debugging on and off. The events and records must be equal both
    // times; only the log may differ.
    for (const bool debugging : {true, false}) {
        SCOPED_TRACE(debugging);
        Attribution a(script, false, debugging);
        std::vector<std::string> raised;
        auto on = [&](const char* name) {
            // The list is captured by reference and the label by value, as the label parameter is
            // gone once the outer lambda returns. The inner parentheses make a std::string first,
            // because two char pointers cannot be added.
            return [&raised, name](const std::string& t) { raised.push_back(name + (": " + t)); };
        };
        // The handlers are attached before Init because the scripted callbacks arrive while Init
        // runs.
        auto s1 = a.conversion->ConversionDataReceivedSuccess().Subscribe(on("success"));
        auto s2 = a.conversion->ConversionDataFailed().Subscribe(on("failed"));
        auto s3 = a.conversion->AppOpenedAttribution().Subscribe(on("open"));
        auto s4 = a.conversion->AppOpenedAttributionFailure().Subscribe(on("open failed"));
        a.service->Init();
        // The second call must add neither events nor records, so the lists below have the length
        // of a single start.
        a.service->Init();  // started once

        EXPECT_EQ(raised, (std::vector<std::string>{"success: {\"af_status\":\"Non-organic\"}", "failed: timeout",
                                                    "open: {\"link\":\"x\"}", "open failed: no link"}));
        ASSERT_NE(a.service->Listener(), nullptr);
        const auto records = a.Records();
        ASSERT_EQ(records.size(), 2u);
        EXPECT_EQ(records[0]["call"], "InitSdk");
        // The record says only whether a key was given. The key itself must not appear in the file
        // or in a log line, which the two searches below check.
        EXPECT_EQ(records[0]["dev_key_given"], true);
        EXPECT_EQ(records[0]["app_id"], "com.example.game");
        EXPECT_EQ(records[1]["call"], "StartSdk");
        EXPECT_EQ(a.RecordText().find(kKey), std::string::npos);
        for (const auto& text : a.lines->Texts()) EXPECT_EQ(text.find(kKey), std::string::npos) << text;
        if (!debugging) {
            // With debugging off the log stays empty although the events above were still raised,
            // so passing events on does not depend on the logger's switch.
            EXPECT_TRUE(a.lines->Entries().empty());
            continue;
        }
        // The order matters: "Started" comes last because the callbacks are delivered during the
        // start, before the processor logs that it has finished.
        EXPECT_EQ(
            a.lines->Texts(),
            (std::vector<std::string>{
                "[AppsflyerCommonProcessor] Initialization started with application id com.example.game",
                "[AppsflyerListener] didReceiveConversionData {\"af_status\":\"Non-organic\"}",
                "[AppsflyerListener] didReceiveConversionDataWithError timeout",
                "[AppsflyerListener] onAppOpenAttribution {\"link\":\"x\"}",
                "[AppsflyerListener] onAppOpenAttributionFailure no link", "[AppsflyerCommonProcessor] Started"}));
    }
}

TEST(Attribution, APlatformWithoutAnEntryStartsTheSdkWithNoKeyAndNoId) {
    Attribution a;
    // The second name is the current platform's with "2" added, so it shows that names are
    // compared whole and not by prefix. GetKey without an argument looks up the current platform.
    a.settings->platformSettings = {{"Other", "other-key", "other.id"}, {platform::os::PlatformName() + "2", "x", "y"}};
    EXPECT_EQ(a.settings->GetKey(), std::nullopt);
    EXPECT_EQ(a.settings->GetId("Other"), "other.id");
    // A missing entry does not stop the start: the absent key is recorded as false, the absent id
    // as an empty text, and the SDK still counts as started.
    a.service->Init();
    const auto records = a.Records();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records[0]["dev_key_given"], false);
    EXPECT_EQ(records[0]["app_id"], "");
    EXPECT_TRUE(a.sdk->IsStarted());
}

TEST(Attribution, TheFirstEntryOfThePlatformGivesKeyAndId) {
    AppsflyerModuleSettings s;
    // "A" is listed twice with different values. The lookup must stop at the first one and take
    // key and id from the same entry, so "a2-key" and "a2.id" are not returned. An unknown name
    // gives nullopt.
    s.platformSettings = {{"A", "a-key", "a.id"}, {"B", "b-key", "b.id"}, {"A", "a2-key", "a2.id"}};
    EXPECT_EQ(s.GetKey("A"), "a-key");
    EXPECT_EQ(s.GetId("A"), "a.id");
    EXPECT_EQ(s.GetId("B"), "b.id");
    EXPECT_EQ(s.GetKey("C"), std::nullopt);
    EXPECT_EQ(s.GetId("C"), std::nullopt);
}

TEST(Attribution, TheDeepLinkProcessorTakesTheScriptedLinkAndLetsGoOnDispose) {
    // The parameter n is a number in the script but reaches the processor as the text "3", since
    // the parameters are a map of strings.
    const nlohmann::json script = {
        {"deep_link", {{"status", "Found"}, {"is_deferred", true}, {"params", {{"campaign", "spring"}, {"n", 3}}}}}};
    Attribution a(script, true);
    std::vector<DeeplinkType> updates;
    // Subscribed before Init, as the scripted link is delivered during the start.
    auto s = a.deepLinkProcessor->DeeplinkUpdated().Subscribe([&](DeeplinkType t) { updates.push_back(t); });
    a.service->Init();
    EXPECT_EQ(updates, std::vector<DeeplinkType>{DeeplinkType::Deferred});
    EXPECT_EQ(a.deepLinkProcessor->GetActual().DeepLinkParams,
              (std::map<std::string, std::string>{{"campaign", "spring"}, {"n", "3"}}));
    EXPECT_TRUE(a.Logged("[AppsflyerDeeplinkProcessor] Found deferred deep link"));
    EXPECT_TRUE(a.Logged("[AppsflyerDeeplinkProcessor] Started"));
    EXPECT_TRUE(a.sdk->HasDeepLinkSubscribers());
    // The processor registers with the SDK during Init, and Dispose must take that registration
    // away again.
    a.deepLinkProcessor->Dispose();
    EXPECT_FALSE(a.sdk->HasDeepLinkSubscribers());
}

TEST(Attribution, OnlyAFoundDeepLinkReplacesTheParametersAndRaisesTheUpdate) {
    Attribution a({}, true);
    a.service->Init();
    std::vector<DeeplinkType> updates;
    auto s = a.deepLinkProcessor->DeeplinkUpdated().Subscribe([&](DeeplinkType t) { updates.push_back(t); });
    // Builds a notice by hand. hasDeepLink is true unless a case clears it, to stand for a notice
    // that came without deep-link arguments.
    auto notice = [](asdk::DeepLinkStatus status, bool deferred, std::map<std::string, std::string> params,
                     bool hasDeepLink = true) {
        asdk::DeepLinkEvent e;
        e.status = status;
        e.isDeferred = deferred;
        e.params = std::move(params);
        e.hasDeepLink = hasDeepLink;
        return e;
    };
    using Params = std::map<std::string, std::string>;
    // The cases share one processor and run in order, so updates lists what has been raised since
    // the first case and actual is the state left after this one. Moving a case changes what the
    // later ones must expect.
    struct Case {
        const char* what;
        asdk::DeepLinkEvent notice;
        std::vector<DeeplinkType> updates;  // all so far
        Params actual;
        const char* line;
        LogLevel level;
    };
    // The first notice stores a=1. The next three carry z=9, which must not get in, and raise
    // nothing; a Found status without deep-link arguments is treated as an error. The last one
    // replaces the whole map, so b=2 remains and a is gone.
    const Case cases[] = {
        {"deferred found",
         notice(asdk::DeepLinkStatus::Found, true, {{"a", "1"}}),
         {DeeplinkType::Deferred},
         {{"a", "1"}},
         "[AppsflyerDeeplinkProcessor] Found deferred deep link",
         LogLevel::Information},
        {"not found",
         notice(asdk::DeepLinkStatus::NotFound, false, {{"z", "9"}}),
         {DeeplinkType::Deferred},
         {{"a", "1"}},
         "[AppsflyerDeeplinkProcessor] Deep link not found",
         LogLevel::Information},
        {"error",
         notice(asdk::DeepLinkStatus::Error, false, {{"z", "9"}}),
         {DeeplinkType::Deferred},
         {{"a", "1"}},
         "[AppsflyerDeeplinkProcessor] Deep link error",
         LogLevel::Error},
        {"no deep-link arguments",
         notice(asdk::DeepLinkStatus::Found, false, {{"z", "9"}}, false),
         {DeeplinkType::Deferred},
         {{"a", "1"}},
         "[AppsflyerDeeplinkProcessor] Deep link error",
         LogLevel::Error},
        {"direct found",
         notice(asdk::DeepLinkStatus::Found, false, {{"b", "2"}}),
         {DeeplinkType::Deferred, DeeplinkType::Direct},
         {{"b", "2"}},
         "[AppsflyerDeeplinkProcessor] Found direct deep link",
         LogLevel::Information},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = a.lines->Entries().size();
        // The handler is called directly, without the SDK in between. Counting the entries before
        // and after shows that each notice logs exactly one line.
        a.deepLinkProcessor->OnDeepLink(c.notice);
        EXPECT_EQ(updates, c.updates);
        EXPECT_EQ(a.deepLinkProcessor->GetActual().DeepLinkParams, c.actual);
        const auto entries = a.lines->Entries();
        ASSERT_EQ(entries.size(), before + 1);
        EXPECT_EQ(entries.back().text, c.line);
        EXPECT_EQ(entries.back().level, c.level);
    }
}

}  // namespace
}  // namespace tessaline::services::backend::attribution
