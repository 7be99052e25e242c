// The backend module's settings assets read by its installer from content/config: the attribution settings
// (which processor is bound) and the analytics router's settings; a missing, broken or mistyped file keeps the
// defaults with a logged error.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/config/test_log_capture.hpp"
#include "engine/di/container.hpp"
#include "foundation/logging/logger_installer.hpp"
#include "platform/os/device_info.hpp"
#include "services/backend/analytics/analytics_service.hpp"
#include "services/backend/attribution/appsflyer_service.hpp"
#include "services/backend/wiring/backend_installer.hpp"
#include "support/app/app_context_fixture.hpp"

namespace tessaline::services::backend {
namespace {

namespace at = attribution;

// The backend installer over a content root whose config/<file> holds `text` (none: no such file).
struct Installed {
    // The order matters: the settings file is written first, because the backend installer reads
    // it while it is being installed.
    Installed(const char* file, const std::optional<std::string>& text) {
        std::filesystem::create_directories(folder.Path() / "content" / "config");
        // The stream is a temporary and closes at the end of this statement, so the text is on
        // disk before anything reads it.
        if (text) std::ofstream(folder.Path() / "content" / "config" / file) << *text;
        // Made here and bound as an instance, so a test can ask the very object that the service
        // in the container starts.
        sdk = std::make_shared<platform::sdk::attribution::AttributionSdk>(
            platform::sdk::SdkPaths{folder.Path(), folder.Path() / "content" / "platform"});
        c.Install<foundation::logging::LoggerInstaller>();
        c.Bind<platform::sdk::attribution::AttributionSdk>().FromInstance(sdk);
        c.Install<wiring::BackendInstaller>(wiring::BackendInstances{folder.Path() / "content", folder.Path(), {}});
    }
    // The container is disposed while the SDK and the folder still exist; the folder, declared
    // first, is the last member to go.
    ~Installed() { c.Dispose(); }
    // Gives an empty string when the file does not exist, so a search for text that should be
    // there fails instead of stopping the test.
    std::string RecordText() const {
        std::ifstream in(folder.Path() / "sdk" / "attribution.jsonl");
        return {std::istreambuf_iterator<char>(in), {}};
    }

    testing::ScratchFolder folder;
    std::shared_ptr<platform::sdk::attribution::AttributionSdk> sdk;
    engine::di::Container c;
};

// No text means that no file is written. For a usable file no error may be logged, for the others
// exactly one, and their settings must be the defaults.
struct Case {
    const char* what;
    std::optional<std::string> text;
    bool usable;
};

TEST(BackendModuleSettings, TheAttributionSettingsChooseTheProcessorAndABadFileKeepsTheDefaults) {
    // The entry is written under the name of the platform the test runs on, so that GetId() finds
    // it there.
    const std::string platform = platform::os::PlatformName();
    // The argument goes into the JSON as it is: true makes a boolean, while "yes" with its quotes
    // makes a string where a boolean is needed.
    auto file = [&](const std::string& deepLinks) {
        return "{\"platformSettings\": [{\"platform\": \"" + platform +
               "\", \"applicationKey\": \"key-1\", \"applicationID\": \"app.id\"}], \"isDebugging\": false, "
               "\"isEnableDeeplink\": " +
               deepLinks + "}";
    };
    // The inner braces of a case fill the base part, the value after them fills the member added
    // here.
    struct DeepLinkCase : Case {
        bool deepLinks;
    };
    const DeepLinkCase cases[] = {
        {{"deep links on", file("true"), true}, true},
        {{"deep links off", file("false"), true}, false},
        {{"no file", std::nullopt, false}, false},
        {{"not JSON", std::string("{\"isEnableDeeplink\": tru"), false}, false},
        {{"a member of the wrong type", file("\"yes\""), false}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The capture has to exist before the installer runs, since the error about the file is
        // logged during installation.
        tests::LogCapture log;
        Installed i("appsflyer_module_settings.json", c.text);
        EXPECT_EQ(log.Count("error", "appsflyer_module_settings.json"), c.usable ? 0 : 1);
        auto settings = i.c.Resolve<at::AppsflyerModuleSettings>();
        EXPECT_EQ(settings->isEnableDeeplink, c.deepLinks);
        // In the case with the wrong type the application ID itself is well formed, yet no ID
        // comes back: one bad member discards the whole file, not just that member.
        EXPECT_EQ(settings->GetId(), c.usable ? std::optional<std::string>("app.id") : std::nullopt);
        // The listener is bound only when deep links are on, hence TryResolve, which gives null
        // for a missing binding.
        EXPECT_EQ(i.c.TryResolve<at::IDeeplinkListener>() != nullptr, c.deepLinks);
        i.c.Resolve<app::ports::analytics::IAppsflyerService>()->Init();
        // The SDK starts in the cases without usable settings too; its record then says that no
        // key was given.
        EXPECT_TRUE(i.sdk->IsStarted());
        EXPECT_EQ(i.sdk->HasDeepLinkSubscribers(), c.deepLinks);
        const auto record = i.RecordText();
        EXPECT_NE(record.find(c.usable ? "\"dev_key_given\":true" : "\"dev_key_given\":false"), std::string::npos);
        // The record may say whether there is a key but must not contain it, and the same goes for
        // each captured log line.
        EXPECT_EQ(record.find("key-1"), std::string::npos);
        for (const auto& line : log.Lines()) EXPECT_EQ(line.find("key-1"), std::string::npos) << line;
    }
}

TEST(BackendModuleSettings, TheRouterSettingsComeFromTheirFileAndABadFileKeepsTheDefaults) {
    struct RouterCase : Case {
        bool invokedEventInfo;
    };
    // The number 1 is not taken as true, and an array is refused although it is valid JSON.
    const RouterCase cases[] = {
        {{"hook on", std::string(R"({"isVerboseLoggingEnabled": true, "invokedEventInfo": true})"), true}, true},
        {{"hook off", std::string(R"({"invokedEventInfo": false})"), true}, false},
        {{"no file", std::nullopt, false}, false},
        {{"not an object", std::string("[true]"), false}, false},
        {{"a member of the wrong type", std::string(R"({"invokedEventInfo": 1})"), false}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tests::LogCapture log;
        Installed i("analytics_core_settings.json", c.text);
        EXPECT_EQ(log.Count("error", "analytics_core_settings.json"), c.usable ? 0 : 1);
        auto settings = i.c.Resolve<analytics::AnalyticsCoreSettings>();
        EXPECT_EQ(settings->invokedEventInfo, c.invokedEventInfo);
        // Stays false even in the first case, whose file sets isVerboseLoggingEnabled to true:
        // that member alone does not turn verbose logging on.
        EXPECT_FALSE(settings->Verbose());
    }
}

}  // namespace
}  // namespace tessaline::services::backend
