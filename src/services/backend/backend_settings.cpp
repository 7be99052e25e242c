/*
 * Turns JSON text into a settings object that starts out with usable defaults and is overwritten
 * key by key, so bad input costs only the values it touches. ParseBackendSettings does this
 * without file access or logging and reports problems through a list of warnings.
 * LoadBackendSettings reads the file, calls the parser, logs the warnings, and then applies the
 * overrides and the lower limit of the login delay. That order makes the overrides win over the
 * file.
 */
#include "services/backend/backend_settings.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"

namespace tessaline::services::backend {

namespace {

using nlohmann::json;

// An absent key leaves the target alone without a warning. A value that can't be converted makes
// get throw, before the assignment happens: the string "30" for an int keeps the default and adds
// a warning. Numbers do convert between kinds, so 2.7 read into an int gives 2 with no warning.
template <class T>
void Read(const json& object, const char* key, T& into, const std::string& where, std::vector<std::string>* warnings) {
    auto it = object.find(key);
    if (it == object.end()) return;
    try {
        into = it->get<T>();
    } catch (const std::exception&) {
        if (warnings) warnings->push_back(where + "." + key + " has the wrong type; the default is kept");
    }
}

// Returns a pointer into root, valid only as long as root lives and is not modified. Null stands
// for both an absent section, which is silent, and one that is not an object, which is warned
// about; callers skip the section in either case.
const json* Section(const json& root, const char* key, std::vector<std::string>* warnings) {
    auto it = root.find(key);
    if (it == root.end()) return nullptr;
    if (!it->is_object()) {
        if (warnings) warnings->push_back(std::string(key) + " is not an object; its defaults are kept");
        return nullptr;
    }
    return &*it;
}

}  // namespace

BackendSettings ParseBackendSettings(const std::string& text, std::vector<std::string>* warnings) {
    BackendSettings s;
    // Set before any early return, so empty or malformed text still yields a game end point and
    // one Production environment.
    s.builder.gameEndPoint = "game";
    s.builder.environments.push_back({Environment::Production, kDefaultServerUrl, ""});
    if (text.empty()) return s;
    // With exceptions switched off, malformed text gives a discarded value instead of a throw.
    // Valid JSON such as [] parses but is turned down by the object test below.
    json root = json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        if (warnings) warnings->push_back("the settings are not a JSON object; the defaults are used");
        return s;
    }
    if (const json* h = Section(root, "http", warnings)) {
        Read(*h, "forceUsingEngineHttpService", s.http.forceUsingEngineHttpService, "http", warnings);
        Read(*h, "verboseLoggingEnabled", s.http.verboseLoggingEnabled, "http", warnings);
    }
    if (const json* b = Section(root, "authorized", warnings)) {
        Read(*b, "gameEndPoint", s.builder.gameEndPoint, "authorized", warnings);
        auto envs = b->find("environments");
        if (envs != b->end() && envs->is_array()) {
            // An array replaces the default list rather than adding to it, so an empty array
            // leaves no environment at all; LoadBackendSettings adds Production back in that case.
            // A value that is not an array leaves the default entry in place.
            s.builder.environments.clear();
            for (const auto& e : *envs) {
                if (!e.is_object()) continue;
                EnvironmentConfiguration env;
                auto kind = e.find("environment");
                if (kind != e.end()) {
                    // The string match is exact: "Development" selects Development, while
                    // "development" or any other text gives Production. Among integers 0 is
                    // Development and the rest are Production. Other types keep the struct's
                    // default, Production.
                    if (kind->is_string())
                        env.environment = kind->get<std::string>() == "Development" ? Environment::Development
                                                                                    : Environment::Production;
                    else if (kind->is_number_integer())
                        env.environment = kind->get<int>() == 0 ? Environment::Development : Environment::Production;
                }
                Read(e, "serverUrl", env.serverUrl, "authorized.environments", warnings);
                Read(e, "secret", env.secret, "authorized.environments", warnings);
                s.builder.environments.push_back(std::move(env));
            }
        }
    }
    if (const json* l = Section(root, "login", warnings)) {
        Read(*l, "verbose", s.login.verbose, "login", warnings);
        Read(*l, "route", s.login.route, "login", warnings);
        Read(*l, "routeSocial", s.login.routeSocial, "login", warnings);
    }
    if (const json* w = Section(root, "loginWatchdog", warnings)) {
        Read(*w, "isVerboseLogging", s.loginWatchdog.isVerboseLogging, "loginWatchdog", warnings);
        Read(*w, "loginDelaySec", s.loginWatchdog.loginDelaySec, "loginWatchdog", warnings);
    }
    if (const json* r = Section(root, "remoteSegmentation", warnings)) {
        Read(*r, "verbose", s.remoteSegmentation.verbose, "remoteSegmentation", warnings);
        Read(*r, "configRoute", s.remoteSegmentation.configRoute, "remoteSegmentation", warnings);
    }
    if (const json* n = Section(root, "networkHealth", warnings)) {
        Read(*n, "verbose", s.networkHealth.verbose, "networkHealth", warnings);
        Read(*n, "configRoute", s.networkHealth.configRoute, "networkHealth", warnings);
        Read(*n, "ultraThreshold", s.networkHealth.ultraThreshold, "networkHealth", warnings);
        Read(*n, "highThreshold", s.networkHealth.highThreshold, "networkHealth", warnings);
        Read(*n, "mediumThreshold", s.networkHealth.mediumThreshold, "networkHealth", warnings);
        Read(*n, "lowThreshold", s.networkHealth.lowThreshold, "networkHealth", warnings);
    }
    // Each key is read on its own, so one bad value doesn't affect its neighbours: a maxBatchCount
    // of "8" in quotes keeps 5 and warns about inHouseAnalytics.maxBatchCount, while the other
    // keys still apply.
    if (const json* a = Section(root, "inHouseAnalytics", warnings)) {
        auto& t = s.inHouseAnalytics;
        Read(*a, "isVerboseLogging", t.isVerboseLogging, "inHouseAnalytics", warnings);
        Read(*a, "eventSystemUpdatePeriod", t.eventSystemUpdatePeriod, "inHouseAnalytics", warnings);
        Read(*a, "maxEventsBufferSize", t.maxEventsBufferSize, "inHouseAnalytics", warnings);
        Read(*a, "nonAuthorizedMaxEventsBufferSize", t.nonAuthorizedMaxEventsBufferSize, "inHouseAnalytics", warnings);
        Read(*a, "eventCacheSendSize", t.eventCacheSendSize, "inHouseAnalytics", warnings);
        Read(*a, "maxBatchSizeBytes", t.maxBatchSizeBytes, "inHouseAnalytics", warnings);
        Read(*a, "maxBatchCount", t.maxBatchCount, "inHouseAnalytics", warnings);
        Read(*a, "relativeBatchPath", t.relativeBatchPath, "inHouseAnalytics", warnings);
        Read(*a, "useMultiThread", t.useMultiThread, "inHouseAnalytics", warnings);
    }
    return s;
}

BackendSettings LoadBackendSettings(const std::filesystem::path& file, const std::optional<std::string>& serverUrl,
                                    const std::optional<std::string>& secret) {
    auto logger = foundation::logging::LogManager::GetLogger("BackendSettings");
    std::string text;
    std::error_code ec;
    // The error_code overload makes a file system error count as "not a regular file" instead of
    // throwing. An empty path means that no file was asked for, so it takes the defaults without
    // the warning.
    if (!file.empty() && std::filesystem::is_regular_file(file, ec)) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream buffer;
        buffer << in.rdbuf();
        text = buffer.str();
    } else if (!file.empty()) {
        foundation::logging::LogWarning(logger, "No backend settings at {0}; the defaults are used", file.string());
    }
    std::vector<std::string> warnings;
    BackendSettings s = ParseBackendSettings(text, &warnings);
    for (const auto& w : warnings) foundation::logging::LogWarning(logger, "Backend settings: {0}", w);
    // The overrides go to the first Production entry; further Production entries in the file keep
    // their own values.
    auto it = std::find_if(s.builder.environments.begin(), s.builder.environments.end(),
                           [](const auto& e) { return e.environment == Environment::Production; });
    if (it == s.builder.environments.end()) {
        s.builder.environments.push_back({Environment::Production, kDefaultServerUrl, ""});
        // push_back may reallocate the vector and always invalidates the end iterator, so the
        // iterator is taken anew. With a file that lists only Development, it now points at the
        // second entry, the added Production one.
        it = std::prev(s.builder.environments.end());
    }
    if (serverUrl && !serverUrl->empty()) it->serverUrl = *serverUrl;
    if (secret && !secret->empty()) it->secret = *secret;
    // The limit is applied here and not in the parser, so settings taken straight from
    // ParseBackendSettings can still hold 0 or a negative delay. The watchdog's loop applies the
    // same minimum for itself.
    if (s.loginWatchdog.loginDelaySec < 1) {
        foundation::logging::LogWarning(logger, "loginWatchdog.loginDelaySec {0} is below 1 s; 1 s is used",
                                        s.loginWatchdog.loginDelaySec);
        s.loginWatchdog.loginDelaySec = 1;
    }
    return s;
}

}  // namespace tessaline::services::backend
