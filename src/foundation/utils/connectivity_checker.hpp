#pragma once
// Connectivity probe: a GET of a well-known public page whose first 80 characters carry a marker (a captive
// portal or an error page lacks it). The blocking forms must never run on the main loop; CheckConnection runs
// the request on a worker thread and calls back on the main loop (MainThread::Post). Every error becomes ""
// or false; nothing throws.
#include <filesystem>
#include <functional>
#include <string>

#include "engine/tasks/task.hpp"

namespace tessaline::foundation::utils {

// Defaults match content/platform/connectivity.json.
struct ConnectivitySettings {
    std::string probeUrl = "http://www.google.com/";
    std::string marker = "schema.org/WebPage";
    int timeoutMs = 5000;  // blocking probe

    // Reads the settings file; absent, malformed or wrongly typed values keep their defaults (logged).
    static ConnectivitySettings Load(const std::filesystem::path& file);
};

// A blocking GET (status, body up to limit bytes, 0: all) with a time-out; ok when the exchange completed.
struct GetResult {
    long status = 0;
    std::string body;
    bool ok = false;
};
GetResult BlockingGet(const std::string& url, int timeoutMs, std::size_t limit);

class NetworkConnectionChecker {
public:
    explicit NetworkConnectionChecker(ConnectivitySettings settings = {}) : _settings(std::move(settings)) {}

    // Blocking GET: for a status 200..298, the first 80 characters of the body, padded with '\0' to 80;
    // otherwise (other status, time-out, any error) "".
    std::string GetHtmlFromUrl(const std::string& resource) const;
    // Probes on a worker thread; on_check_completed(true) on the main loop when the text holds the marker.
    void CheckConnection(std::function<void(bool)> on_check_completed) const;
    // The whole body of `url` through CustomWebRequest (5 s time-out, one attempt); "timeout" on failure.
    engine::tasks::Task<std::string> GetHtmlFromUrlAsync(std::string url) const;
    // Whether the probe page's body contains the marker.
    engine::tasks::Task<bool> CheckConnectionAsync() const;

    const ConnectivitySettings& Settings() const { return _settings; }

private:
    ConnectivitySettings _settings;
};

}  // namespace tessaline::foundation::utils
