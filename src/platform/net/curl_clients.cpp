/*
 * Runs HTTP exchanges through libcurl's multi interface in two ways: one client is driven by its
 * caller's polling and stores outcomes until they are taken, the other runs a worker thread and
 * hands each outcome to a callback. Both pass an exchange through the same check, then give it to
 * a Transfer, which owns the easy handle and the memory that handle points at. When libcurl
 * reports the end, the handle leaves the multi handle before the Transfer is destroyed. The worker
 * shares only its incoming queue and stop flags under a mutex; other threads otherwise just wake
 * its multi handle.
 */
#include "platform/net/curl_clients.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

namespace tessaline::platform::net {

namespace {

// libcurl's global setup must run once before other use and is not thread-safe in every build, so
// the first caller does it and concurrent callers wait.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string Lower(std::string text) {
    // The unsigned char parameter matters: passing a negative char to tolower is undefined.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

// A carriage return or line feed inside a header would end it and begin another, so such text must
// be caught before it reaches libcurl.
bool HasControl(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
}

std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    // Returning anything but the full size would tell libcurl to abort the transfer with a write
    // error.
    return size * count;
}

// One easy handle with everything it points at.
struct Transfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    HttpExchange exchange;
    std::string response;
    std::array<char, CURL_ERROR_SIZE> error{};

    Transfer() = default;
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer() {
        // The handle goes first because it still refers to the header list.
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
    }

    // False (with the outcome's text) when libcurl would not take the exchange.
    bool SetUp(HttpOutcome& refused) {
        easy = curl_easy_init();
        if (!easy) {
            refused = {TransferResult::Refused, 0, {}, "libcurl could not make a handle"};
            return false;
        }
        curl_easy_setopt(easy, CURLOPT_URL, exchange.url.c_str());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        // A redirect comes back as an ordinary response. Following it here would reach a URL that
        // CheckExchange has not seen.
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        // Keeps libcurl from using signals for timeouts, which is needed when transfers run
        // outside the main thread.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        // libcurl reads 0 as no limit, so zero or negative seconds become 1 second, that is 1000
        // ms.
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, 1000L * std::max(1, exchange.timeoutSeconds));
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &response);
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, error.data());
        const std::string method = Upper(exchange.method);
        if (method == "GET") {
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        } else {
            // POSTFIELDS below turns the request into a POST with a body; for PUT, DELETE and
            // PATCH this replaces only the verb that is sent.
            if (method != "POST") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, exchange.body.c_str());
            // The explicit size lets the body contain zero bytes and makes an empty body length 0.
            // libcurl does not copy the body, so exchange.body must stay unchanged until the end.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(exchange.body.size()));
        }
        if (method != "GET" && !exchange.body.empty())
            headers = curl_slist_append(headers, "Content-Type: application/json");
        for (const auto& [key, value] : exchange.headers) {
            if (key.empty()) continue;
            if (Lower(key) == "accept-encoding") {
                // Set as an option and not as a plain header, so that libcurl also decompresses
                // the response; a raw header would leave the body encoded.
                curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, value.c_str());
                continue;
            }
            // "Key;" sends a header with an empty value; "Key:" would drop it.
            const std::string line = value.empty() ? key + ";" : key + ": " + value;
            headers = curl_slist_append(headers, line.c_str());
        }
        // No "Expect: 100-continue" round trip for larger bodies.
        headers = curl_slist_append(headers, "Expect:");
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
        return true;
    }

    // Call once, after the transfer has ended and while the handle still exists, because the
    // response is moved out. An HTTP status such as 404 is still Completed; the other results mean
    // the transfer itself failed, possibly with a partial body and with status 0 if no response
    // came.
    HttpOutcome Finish(CURLcode code) {
        HttpOutcome outcome;
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        outcome.statusCode = static_cast<int>(status);
        outcome.body = std::move(response);
        if (code == CURLE_OK) {
            outcome.result = TransferResult::Completed;
            return outcome;
        }
        outcome.result = code == CURLE_OPERATION_TIMEDOUT ? TransferResult::TimedOut : TransferResult::ConnectionError;
        // The buffer holds the more specific text when libcurl filled it in; otherwise the general
        // text for the code is used.
        outcome.errorText = error[0] ? std::string(error.data()) : std::string(curl_easy_strerror(code));
        return outcome;
    }
};

// Gives an empty string when the URL does not parse. The part is a string allocated by libcurl,
// hence curl_free after it has been copied.
std::string HostOf(const std::string& url) {
    CURLU* u = curl_url();
    std::string host;
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char* part = nullptr;
        if (curl_url_get(u, CURLUPART_HOST, &part, 0) == CURLUE_OK && part) host = part;
        curl_free(part);
    }
    curl_url_cleanup(u);
    return Lower(host);
}

// A URL without a scheme, such as "example.com/x", does not parse here because no default is
// requested, so the result is empty.
std::string SchemeOf(const std::string& url) {
    CURLU* u = curl_url();
    std::string scheme;
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char* part = nullptr;
        if (curl_url_get(u, CURLUPART_SCHEME, &part, 0) == CURLUE_OK && part) scheme = part;
        curl_free(part);
    }
    curl_url_cleanup(u);
    return Lower(scheme);
}

}  // namespace

bool IsLoopbackUrl(const std::string& url) {
    const std::string host = HostOf(url);
    if (host == "localhost" || host == "[::1]" || host == "::1") return true;
    if (host.rfind("127.", 0) != 0) return false;
    return std::all_of(host.begin(), host.end(), [](char c) { return c == '.' || (c >= '0' && c <= '9'); });
}

// Returns the reason for refusal, or nullopt when the exchange may be sent. Both clients call it
// before a handle exists, so a refused exchange causes no network traffic.
std::optional<std::string> CheckExchange(const HttpExchange& exchange) {
    GlobalInit();
    const std::string scheme = SchemeOf(exchange.url);
    if (scheme.empty()) return "not a URL: \"" + exchange.url + "\"";
    if (scheme != "https" && scheme != "http") return "the scheme \"" + scheme + "\" is not allowed";
    if (scheme == "http" && !IsLoopbackUrl(exchange.url)) return "plain http is allowed only to a loopback address";
    for (const auto& [key, value] : exchange.headers) {
        if (HasControl(key) || HasControl(value) || key.find(':') != std::string::npos)
            return "the header \"" + (HasControl(key) ? std::string("?") : key) + "\" holds a control character";
    }
    // The comparison ignores case, so "post" is accepted, and SetUp uppercases the method the same
    // way.
    const std::string method = Upper(exchange.method);
    static constexpr std::array kMethods{"GET", "POST", "PUT", "DELETE", "PATCH"};
    if (std::find(kMethods.begin(), kMethods.end(), method) == kMethods.end())
        return "the method \"" + exchange.method + "\" is not allowed";
    return std::nullopt;
}

// ---- multi interface, polled from the main thread ----

struct CurlMultiClient::Impl {
    CURLM* multi = nullptr;
    Id next = 1;
    std::map<Id, std::unique_ptr<Transfer>> running;
    std::map<Id, HttpOutcome> done;

    void Collect() {
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            for (auto it = running.begin(); it != running.end(); ++it) {
                if (it->second->easy != msg->easy_handle) continue;
                // The code is copied first because the message is no longer valid once the handle
                // has been removed.
                const CURLcode code = msg->data.result;
                curl_multi_remove_handle(multi, it->second->easy);
                done[it->first] = it->second->Finish(code);
                running.erase(it);
                // The erase invalidated the iterator, and an easy handle belongs to one transfer,
                // so the search ends here.
                break;
            }
        }
    }
};

CurlMultiClient::CurlMultiClient() : impl_(std::make_unique<Impl>()) {
    GlobalInit();
    impl_->multi = curl_multi_init();
}

CurlMultiClient::~CurlMultiClient() {
    // Handles are detached and destroyed before the multi handle they were attached to is cleaned
    // up.
    for (auto& [id, transfer] : impl_->running) curl_multi_remove_handle(impl_->multi, transfer->easy);
    impl_->running.clear();
    curl_multi_cleanup(impl_->multi);
}

// Returns an id even when the exchange is refused, so callers handle refusal like any other
// outcome, through IsDone and Take. Ids start at 1 and are not reused.
CurlMultiClient::Id CurlMultiClient::Start(HttpExchange exchange) {
    const Id id = impl_->next++;
    if (auto reason = CheckExchange(exchange)) {
        impl_->done[id] = {TransferResult::Refused, 0, {}, *reason};
        return id;
    }
    auto transfer = std::make_unique<Transfer>();
    transfer->exchange = std::move(exchange);
    HttpOutcome refused;
    if (!transfer->SetUp(refused) || curl_multi_add_handle(impl_->multi, transfer->easy) != CURLM_OK) {
        // SetUp fills in a reason when it fails itself; an empty text means that adding the handle
        // failed.
        if (refused.errorText.empty()) refused = {TransferResult::Refused, 0, {}, "libcurl refused the exchange"};
        impl_->done[id] = refused;
        return id;
    }
    impl_->running[id] = std::move(transfer);
    return id;
}

// Transfers advance only inside this call, so the caller has to keep calling it until its ids are
// done. It does not wait for the network.
void CurlMultiClient::Poll() {
    if (impl_->running.empty()) return;
    int still = 0;
    curl_multi_perform(impl_->multi, &still);
    impl_->Collect();
}

bool CurlMultiClient::IsDone(Id id) const { return impl_->done.count(id) != 0; }

HttpOutcome CurlMultiClient::Take(Id id) {
    auto it = impl_->done.find(id);
    // Also the answer for an exchange that is still running, has been taken already or was
    // aborted; a running one carries on undisturbed.
    if (it == impl_->done.end()) return {TransferResult::Aborted, 0, {}, "unknown exchange"};
    HttpOutcome outcome = std::move(it->second);
    impl_->done.erase(it);
    return outcome;
}

// Drops a finished outcome that was not taken, or stops a running transfer. No outcome is stored
// afterwards, and an unknown id does nothing.
void CurlMultiClient::Abort(Id id) {
    impl_->done.erase(id);
    auto it = impl_->running.find(id);
    if (it == impl_->running.end()) return;
    curl_multi_remove_handle(impl_->multi, it->second->easy);
    impl_->running.erase(it);
}

std::size_t CurlMultiClient::RunningCount() const { return impl_->running.size(); }

// ---- worker thread ----

struct CurlWorkerClient::Impl {
    struct Pending {
        std::chrono::steady_clock::time_point due;
        HttpExchange exchange;
        Done done;
    };
    struct Running {
        std::unique_ptr<Transfer> transfer;
        Done done;
    };

    std::mutex mutex;
    // The mutex guards this queue and the two flags below. Waiting and running exchanges are
    // locals of Loop and need no lock.
    std::deque<Pending> incoming;
    bool stopping = false;
    bool joined = false;
    CURLM* multi = nullptr;  // worker thread only (and wakeup from any thread)
    std::thread thread;

    // Each pass takes in new work, starts what is due, advances the transfers, reports the
    // finished ones and then sleeps. Callbacks run without the mutex held, so one may call Send;
    // its exchange lands in incoming, not in the vectors being walked here.
    void Loop() {
        std::vector<Pending> waiting;
        std::vector<Running> running;
        for (;;) {
            {
                std::lock_guard lock(mutex);
                if (stopping) break;
                while (!incoming.empty()) {
                    waiting.push_back(std::move(incoming.front()));
                    incoming.pop_front();
                }
            }
            const auto now = std::chrono::steady_clock::now();
            for (auto it = waiting.begin(); it != waiting.end();) {
                if (it->due > now) {
                    ++it;
                    continue;
                }
                Running r;
                r.done = std::move(it->done);
                HttpOutcome refused;
                if (auto reason = CheckExchange(it->exchange)) {
                    refused = {TransferResult::Refused, 0, {}, *reason};
                    Call(r.done, std::move(refused));
                } else {
                    r.transfer = std::make_unique<Transfer>();
                    r.transfer->exchange = std::move(it->exchange);
                    if (!r.transfer->SetUp(refused) || curl_multi_add_handle(multi, r.transfer->easy) != CURLM_OK) {
                        if (refused.errorText.empty())
                            refused = {TransferResult::Refused, 0, {}, "libcurl refused the exchange"};
                        Call(r.done, std::move(refused));
                    } else {
                        running.push_back(std::move(r));
                    }
                }
                it = waiting.erase(it);
            }
            int still = 0;
            curl_multi_perform(multi, &still);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                for (auto it = running.begin(); it != running.end(); ++it) {
                    if (it->transfer->easy != msg->easy_handle) continue;
                    const CURLcode code = msg->data.result;
                    curl_multi_remove_handle(multi, it->transfer->easy);
                    HttpOutcome outcome = it->transfer->Finish(code);
                    // The callback is moved out and the entry erased before the call, so the
                    // transfer's handle and buffers are already released when it runs.
                    Done done = std::move(it->done);
                    running.erase(it);
                    Call(done, std::move(outcome));
                    break;
                }
            }
            // Sleeps until the next due time, at most 100 ms. With exchanges due in 250 and 30 ms
            // the value goes from 100 to 100 to 30; one already overdue gives 0. Network activity
            // or a wakeup ends the sleep sooner.
            int waitMs = 100;
            for (const auto& p : waiting) {
                const auto ms =
                    std::chrono::duration_cast<std::chrono::milliseconds>(p.due - std::chrono::steady_clock::now());
                waitMs = std::clamp(static_cast<int>(ms.count()), 0, waitMs);
            }
            curl_multi_poll(multi, nullptr, 0, waitMs, nullptr);
        }
        // On shutdown, running, waiting and still queued exchanges each get an Aborted outcome, so
        // none of them ends without its callback being called.
        for (auto& r : running) {
            curl_multi_remove_handle(multi, r.transfer->easy);
            Call(r.done, {TransferResult::Aborted, 0, {}, "shut down"});
        }
        for (auto& p : waiting) Call(p.done, {TransferResult::Aborted, 0, {}, "shut down"});
        std::deque<Pending> rest;
        {
            std::lock_guard lock(mutex);
            // Send adds nothing once stopping is set, so this swap takes the last entries.
            // Swapping lets the callbacks run after the lock is released.
            rest.swap(incoming);
        }
        for (auto& p : rest) Call(p.done, {TransferResult::Aborted, 0, {}, "shut down"});
    }

    // An empty callback is allowed and skipped. An exception leaving the thread function would end
    // the whole process, so it stops here.
    static void Call(const Done& done, HttpOutcome outcome) {
        if (!done) return;
        try {
            done(std::move(outcome));
        } catch (...) {
            // A callback's own failure stays with it; the worker goes on.
        }
    }
};

CurlWorkerClient::CurlWorkerClient() : impl_(std::make_unique<Impl>()) {
    GlobalInit();
    impl_->multi = curl_multi_init();
    // The thread starts last because Loop uses the multi handle at once. The raw pointer stays
    // valid because the destructor joins the thread before impl_ is released.
    impl_->thread = std::thread([impl = impl_.get()] { impl->Loop(); });
}

CurlWorkerClient::~CurlWorkerClient() {
    Shutdown();
    curl_multi_cleanup(impl_->multi);
}

// The callback runs on the worker thread, or on the calling thread when the client has already
// been shut down. A zero or negative delay makes the exchange due on the worker's next pass.
void CurlWorkerClient::Send(HttpExchange exchange, Done done, std::chrono::milliseconds delay) {
    {
        std::lock_guard lock(impl_->mutex);
        if (!impl_->stopping) {
            impl_->incoming.push_back({std::chrono::steady_clock::now() + delay, std::move(exchange), std::move(done)});
            // A wakeup sent while the worker is not sleeping makes its next poll return at once,
            // so new work does not sit out the 100 ms.
            curl_multi_wakeup(impl_->multi);
            return;
        }
    }
    // Reached only when nothing was queued, so done has not been moved from. The lock is already
    // released, so the callback may use this client again.
    Impl::Call(done, {TransferResult::Aborted, 0, {}, "shut down"});
}

// Waits for the worker, including the callbacks it makes for aborted exchanges, so call it from a
// thread other than the worker. A later call, such as the destructor's, finds joined set and
// returns at once.
void CurlWorkerClient::Shutdown() {
    {
        std::lock_guard lock(impl_->mutex);
        if (impl_->joined) return;
        impl_->stopping = true;
        impl_->joined = true;
        // Ends the current sleep early, so that stopping is noticed without waiting for the poll
        // to time out.
        curl_multi_wakeup(impl_->multi);
    }
    // The join happens outside the lock because the worker needs the mutex to see stopping and to
    // empty the queue.
    if (impl_->thread.joinable()) impl_->thread.join();
}

}  // namespace tessaline::platform::net
