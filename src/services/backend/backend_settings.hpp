#pragma once
// The backend module's settings, read from content/platform/backend.json. A missing file, a malformed one or a
// member of the wrong type keeps the defaults below (logged). The server URL of the active environment may be
// replaced from the command line (--backend URL) and its signing secret from TESSALINE_BACKEND_SECRET. The
// secret is never logged.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tessaline::services::backend {

enum class Environment { Development = 0, Production = 1 };

struct EnvironmentConfiguration {
    Environment environment = Environment::Production;
    std::string serverUrl;
    std::string secret;
};

struct AuthorizedRequestBuilderConfiguration {
    std::vector<EnvironmentConfiguration> environments;
    std::string gameEndPoint;
};

struct HttpServiceConfiguration {
    bool forceUsingEngineHttpService = false;
    bool verboseLoggingEnabled = false;
};

struct LoginSettings {
    bool verbose = false;
    std::string route = "api/secure/login/device";
    std::string routeSocial = "api/secure/login/facebook";
};

struct LoginWatchdogSettings {
    bool isVerboseLogging = false;
    int loginDelaySec = 30;  // below 1 is raised to 1 (with a warning)
};

struct RemoteSegmentationSettings {
    bool verbose = false;
    std::string configRoute = "api/configuration";
    bool useOnlyDefaultConfig = false;
};

struct NetworkHealthSettings {
    bool verbose = false;
    std::string configRoute = "api/health";
    int ultraThreshold = 60;
    int highThreshold = 120;
    int mediumThreshold = 400;
    int lowThreshold = 900;
};

struct InHouseAnalyticsSettings {
    bool isVerboseLogging = false;
    int eventSystemUpdatePeriod = 50;
    int maxEventsBufferSize = 50;
    int nonAuthorizedMaxEventsBufferSize = 5;
    int eventCacheSendSize = 30;
    long long maxBatchSizeBytes = 1048576;
    int maxBatchCount = 5;
    std::string relativeBatchPath = "event_stream";
    bool useMultiThread = true;
};

struct BackendSettings {
    HttpServiceConfiguration http;
    AuthorizedRequestBuilderConfiguration builder;
    LoginSettings login;
    LoginWatchdogSettings loginWatchdog;
    RemoteSegmentationSettings remoteSegmentation;
    NetworkHealthSettings networkHealth;
    InHouseAnalyticsSettings inHouseAnalytics;
};

// The local backend's default address, which the shipped settings name.
inline constexpr const char* kDefaultServerUrl = "http://127.0.0.1:8765";
inline constexpr const char* kSecretEnvironmentVariable = "TESSALINE_BACKEND_SECRET";

// Reads the settings text (empty: defaults); errors go to `warnings`.
BackendSettings ParseBackendSettings(const std::string& text, std::vector<std::string>* warnings);
// Reads the file, then applies the overrides: serverUrl replaces the active environment's URL, secret its secret
// (nullopt or empty: kept). With no Production environment one is added for the overrides.
BackendSettings LoadBackendSettings(const std::filesystem::path& file, const std::optional<std::string>& serverUrl,
                                    const std::optional<std::string>& secret);

}  // namespace tessaline::services::backend
