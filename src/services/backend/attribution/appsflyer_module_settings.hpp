#pragma once
// The attribution module's settings asset (content/config/appsflyer_module_settings.json): per platform the SDK
// key and the application id, the debugging switch (also the switch of the module's logger) and the deep-link
// switch. The key is a credential of the SDK: it is held here and handed only to the SDK, never logged.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/di/deps.hpp"
#include "foundation/logging/module_logger.hpp"

namespace tessaline::services::backend::attribution {

struct PlatformSettings {
    using JsonRecordTag = void;
    std::string platform;  // the running platform as the engine names it
    std::string applicationKey;
    std::string applicationID;

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("platform", s.platform);
        v("applicationKey", s.applicationKey);
        v("applicationID", s.applicationID);
    }
};

struct AppsflyerModuleSettings {
    using JsonRecordTag = void;
    std::vector<PlatformSettings> platformSettings;
    bool isDebugging = false;
    bool isEnableDeeplink = false;

    // The key and the id of the first entry of the running platform; none when no entry matches.
    std::optional<std::string> GetKey() const;
    std::optional<std::string> GetId() const;
    std::optional<std::string> GetKey(std::string_view platform) const;
    std::optional<std::string> GetId(std::string_view platform) const;

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("platformSettings", s.platformSettings);
        v("isDebugging", s.isDebugging);
        v("isEnableDeeplink", s.isEnableDeeplink);
    }
};

// Lets a line through only while isDebugging is on (read on every call).
class AppsflyerLogger : public foundation::logging::ModuleLogger<AppsflyerModuleSettings> {
public:
    using Dependencies = engine::di::Deps<foundation::logging::ILogger, AppsflyerModuleSettings>;
    using ModuleLogger::ModuleLogger;

protected:
    bool IsVerbose() const override { return _settings->isDebugging; }
};

}  // namespace tessaline::services::backend::attribution
