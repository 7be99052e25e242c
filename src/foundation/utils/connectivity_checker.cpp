/*
 * Fetches pages over HTTP with libcurl and decides whether the connection works by looking for a
 * marker in the text. The blocking path reads only a short prefix of the page, and CheckConnection
 * runs it on a detached thread and posts the verdict to the main loop. The coroutine path goes
 * through CustomWebRequest and searches the whole body. BlockingGet exposes the same transfer code
 * to other callers.
 */
#include "foundation/utils/connectivity_checker.hpp"

#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/bounded_json.hpp"
#include "engine/tasks/main_thread.hpp"
#include "engine/tasks/task_completion_source.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"
#include "foundation/utils/custom_web_request.hpp"
#include "platform/files/file_io.hpp"

namespace tessaline::foundation::utils {
namespace {

// State of one transfer, filled by OnData while curl runs and completed by Get afterwards.
struct Fetch {
    long status = 0;
    std::string body;
    std::size_t limit = 0;  // 0: whole body
    bool ok = false;
};

// curl's write callback: a return value different from the bytes offered makes curl abort the
// transfer. With limit 80, 50 bytes held and 100 arriving, room is 30, so 30 are appended and 0 is
// returned.
std::size_t OnData(char* data, std::size_t size, std::size_t count, void* user) {
    auto* fetch = static_cast<Fetch*>(user);
    const std::size_t n = size * count;
    if (fetch->limit == 0) {
        fetch->body.append(data, n);
        return n;
    }
    const std::size_t room = fetch->limit > fetch->body.size() ? fetch->limit - fetch->body.size() : 0;
    fetch->body.append(data, std::min(room, n));
    return fetch->body.size() >= fetch->limit ? 0 : n;  // enough read: stop the transfer
}

Fetch Get(const std::string& url, int timeoutMs, std::size_t limit) {
    static std::once_flag init;
    // Transfers can start on several worker threads at once, so call_once makes sure the global
    // set-up runs a single time and finishes before any handle is created.
    std::call_once(init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    Fetch fetch;
    fetch.limit = limit;
    CURL* curl = curl_easy_init();
    if (!curl) return fetch;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutMs));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeoutMs));
    // Keeps curl from using signals for its time-outs, which is needed because transfers run on
    // worker threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnData);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &fetch);
    const CURLcode rc = curl_easy_perform(curl);
    // Must be read before the handle is cleaned up; the status is 0 when no response arrived.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &fetch.status);
    curl_easy_cleanup(curl);
    // A write callback that stops early ends with CURLE_WRITE_ERROR: that is a complete read of the prefix.
    fetch.ok = rc == CURLE_OK || (limit > 0 && rc == CURLE_WRITE_ERROR && fetch.body.size() >= limit);
    return fetch;
}

// An empty marker counts as not found; without that test, find would match it at position 0 of
// every text.
bool HasMarker(const std::string& text, const std::string& marker) {
    return !text.empty() && !marker.empty() && text.find(marker) != std::string::npos;
}

}  // namespace

GetResult BlockingGet(const std::string& url, int timeoutMs, std::size_t limit) {
    Fetch fetch = Get(url, timeoutMs, limit);
    return {fetch.status, std::move(fetch.body), fetch.ok};
}

ConnectivitySettings ConnectivitySettings::Load(const std::filesystem::path& file) {
    ConnectivitySettings settings;
    const auto text = platform::files::ReadFile(file);
    if (!text) return settings;
    const auto json = engine::ParseJson(*text);
    if (!json.is_object()) {
        logging::LogWarning(logging::LogManager::GetLogger<NetworkConnectionChecker>(),
                            "Connectivity settings " + file.string() + " are malformed; using the defaults");
        return settings;
    }
    if (json.contains("probeUrl") && json["probeUrl"].is_string())
        settings.probeUrl = json["probeUrl"].get<std::string>();
    if (json.contains("marker") && json["marker"].is_string()) settings.marker = json["marker"].get<std::string>();
    // Zero is refused along with negative values because curl takes a time-out of 0 as no time
    // limit.
    if (json.contains("timeoutMs") && json["timeoutMs"].is_number_integer() && json["timeoutMs"].get<int>() > 0)
        settings.timeoutMs = json["timeoutMs"].get<int>();
    return settings;
}

std::string NetworkConnectionChecker::GetHtmlFromUrl(const std::string& resource) const {
    constexpr std::size_t kPrefix = 80;
    const Fetch fetch = Get(resource, _settings.timeoutMs, kPrefix);
    if (!fetch.ok || fetch.status < 200 || fetch.status > 298) return "";
    std::string out = fetch.body.substr(0, kPrefix);
    // A 30-character body gains 50 null characters. An empty body with an accepted status
    // therefore gives 80 nulls, not "".
    out.resize(kPrefix, '\0');
    return out;
}

void NetworkConnectionChecker::CheckConnection(std::function<void(bool)> on_check_completed) const {
    if (!on_check_completed) return;
    // The thread owns copies of the settings and the callback, so the checker may be destroyed
    // while the probe runs. The lambda is mutable so that the callback can be moved on into the
    // posted one.
    std::thread([settings = _settings, done = std::move(on_check_completed)]() mutable {
        const bool connected =
            HasMarker(NetworkConnectionChecker(settings).GetHtmlFromUrl(settings.probeUrl), settings.marker);
        engine::tasks::MainThread::Post([done = std::move(done), connected] { done(connected); });
    }).detach();
}

engine::tasks::Task<std::string> NetworkConnectionChecker::GetHtmlFromUrlAsync(std::string url) const {
    return CustomWebRequest::Request()->SendGetAsync(5, 1, std::move(url), {});
}

// The marker is copied first, so nothing of the checker is read after the wait. A failed request
// arrives as the text "timeout", which gives false unless the marker occurs in that word.
engine::tasks::Task<bool> NetworkConnectionChecker::CheckConnectionAsync() const {
    const std::string marker = _settings.marker;
    const std::string text = co_await GetHtmlFromUrlAsync(_settings.probeUrl);
    co_return HasMarker(text, marker);
}

}  // namespace tessaline::foundation::utils
