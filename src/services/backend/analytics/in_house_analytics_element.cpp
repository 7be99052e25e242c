/*
 * Collects events from any thread and delivers them to the backend in batches, with files as the
 * fallback. SendEvent just queues; one loop, either the thread in Loop or the coroutine
 * RunOnMainLoop, runs passes of PrepareSend, BeginSend, the request and FinishSend, in that order.
 * The atomics and the queue in State are open to all threads, while the buffer, the batch lists
 * and the files belong to the loop until it stops. A batch stays in its buffer or file until
 * FinishSend has judged the answer. Nothing is delivered before Initialize starts the loop.
 */
#include "services/backend/analytics/in_house_analytics_element.hpp"

#include <chrono>
#include <condition_variable>
#include <ctime>
#include <future>
#include <mutex>

#include <concurrentqueue.h>
#include <fmt/format.h>

#include "engine/core/application.hpp"
#include "engine/tasks/main_thread.hpp"
#include "engine/tasks/scheduler.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"
#include "platform/os/device_info.hpp"
#include "services/backend/module_log.hpp"

namespace tessaline::services::backend::analytics {

namespace tasks = engine::tasks;
namespace be = app::ports::backend;
using foundation::logging::LogError;
using foundation::logging::LogInformation;
using foundation::logging::LogWarning;

namespace {

constexpr const char* kTag = "[InHouseAnalyticsElement]";
// The longest a pass waits for the answer of one send (the request's own time-outs and retries end sooner).
constexpr auto kSendBound = std::chrono::seconds(60);

struct PoolEventInfo {
    std::string EventName;
    std::string Time;
    nlohmann::ordered_json EventData;
};

enum class BatchesSource { Empty = 0, Buffer = 1, File = 2 };

// Seconds and fraction come from one clock reading, so they belong together. The fraction is
// padded to six digits: 123 microseconds past second 7 ends in "07.000123".
std::string UtcStamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm utc{};
    gmtime_r(&t, &utc);
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count() % 1000000;
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:06}", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                       utc.tm_hour, utc.tm_min, utc.tm_sec, micros);
}

// Strings are returned as they are, since dump would wrap them in quotes; numbers, arrays and
// objects become their compact JSON.
std::string ValueText(const nlohmann::ordered_json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_null()) return "NULL";
    if (value.is_boolean()) return value.get<bool>() ? "True" : "False";
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace

// Held by shared_ptr apart from the element, so that the thread and a running send can finish
// without touching the element itself.
struct InHouseAnalyticsElement::State {
    std::shared_ptr<be::IUserService> user;
    std::shared_ptr<be::IAuthorizedHttpRequestService> requests;
    std::shared_ptr<auth::AuthorizedRequestBuilder> builder;
    std::shared_ptr<InHouseAnalyticsSettings> settings;
    std::shared_ptr<foundation::logging::ILogger> logger;  // routine lines (the module's verbose switch)
    std::shared_ptr<foundation::logging::ILogger> errors;

    // Any thread.
    moodycamel::ConcurrentQueue<PoolEventInfo> queue;
    // Zero until Initialize; events queued earlier without a session_id of their own are stamped
    // with 0.
    std::atomic<int> sessionId{0};
    std::atomic<bool> background{false};
    std::atomic<bool> needCache{false};
    std::atomic<bool> stopping{false};
    std::atomic<bool> clearRequested{false};
    std::mutex wakeMutex;
    std::condition_variable wake;
    std::weak_ptr<State> selfWeak;

    // Fixed before the loop starts.
    std::string bundleId, platform, appsflyerId, appVersion;

    // The loop's alone.
    std::vector<EventInfo> buffer;
    std::vector<EventInfo> sendingEvents;
    std::vector<std::string> corruptedEvents;
    std::unique_ptr<InHouseFileProvider> files;

    // Makes the event data one string: an object whose values are all texts, itself dumped to
    // JSON. {"level":5,"win":true} becomes {"level":"5","win":"True"}.
    EventInfo Convert(PoolEventInfo&& pool) {
        std::string data;
        if (pool.EventData.is_object()) {
            nlohmann::ordered_json texts = nlohmann::ordered_json::object();
            for (auto it = pool.EventData.begin(); it != pool.EventData.end(); ++it)
                texts[it.key()] = ValueText(it.value());
            data = texts.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
        }
        return EventInfo{std::move(pool.EventName), std::move(data), std::move(pool.Time)};
    }

    void CacheBatches() {
        if (buffer.empty()) return;
        if (files) files->CacheBatches(buffer);
        buffer.clear();
    }

    void CacheBufferAndPool() {
        PoolEventInfo pool;
        // The buffer goes first because its events left the queue earlier, which keeps older
        // events ahead in the file. A moved-from vector has no promised content, hence the clear.
        std::vector<EventInfo> all = std::move(buffer);
        buffer.clear();
        while (queue.try_dequeue(pool)) all.push_back(Convert(std::move(pool)));
        LogInformation(logger, "{0} Cache all events. Buffer and pool events count {1}", kTag, all.size());
        if (!all.empty() && files) files->CacheBatches(all);
    }

    // Tops the buffer up to the cap for the login state. A buffer already at the cap goes to the
    // files first: with a cap of 100 and 100 held, those are written out and up to 100 queued
    // events take their place. The rest waits in the queue.
    void FetchEventsFromQueue(bool isAuthorized) {
        const int cap = isAuthorized ? settings->maxEventsBufferSize : settings->nonAuthorizedMaxEventsBufferSize;
        if (static_cast<int>(buffer.size()) >= cap) CacheBatches();
        PoolEventInfo pool;
        while (static_cast<int>(buffer.size()) < cap && queue.try_dequeue(pool))
            buffer.push_back(Convert(std::move(pool)));
    }

    // Tries the files before the buffer, as they hold the older events. Corrupted lines read along
    // with good ones are removed with that batch. When a read gives only corrupted ones there is
    // nothing to send, so they are removed here and the next pass reads on behind them.
    BatchesSource GetBatch() {
        sendingEvents.clear();
        corruptedEvents.clear();
        if (files) files->LoadEventsFromFileToList(settings->eventCacheSendSize, sendingEvents, corruptedEvents);
        if (sendingEvents.empty() && !corruptedEvents.empty()) {
            LogInformation(logger, "{0} Remove corrupted events {1}", kTag, corruptedEvents.size());
            files->RemoveBatchFromFile();
            return BatchesSource::Empty;
        }
        if (!sendingEvents.empty()) {
            LogInformation(logger, "{0} Loaded {1} events from file", kTag, sendingEvents.size());
            return BatchesSource::File;
        }
        if (buffer.empty()) return BatchesSource::Empty;
        // With 50 allowed and 120 held this takes 50 and leaves 70 for later. The floor of 1
        // prevents an empty batch.
        const std::size_t n = std::min<std::size_t>(std::max(1, settings->eventCacheSendSize), buffer.size());
        sendingEvents.assign(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n));
        LogInformation(logger, "{0} Loaded {1} events from the buffer", kTag, n);
        return BatchesSource::Buffer;
    }

    // Relies on the loop alone changing the buffer between GetBatch and here: its first
    // sendingEvents.size() entries are then still the ones sent.
    void RemoveBatches(BatchesSource source) {
        LogInformation(logger, "{0} Start batch removing from {1} with count {2}", kTag,
                       source == BatchesSource::File ? "File" : "Buffer",
                       sendingEvents.size() + corruptedEvents.size());
        if (source == BatchesSource::File)
            files->RemoveBatchFromFile();
        else
            buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(sendingEvents.size()));
    }

    nlohmann::ordered_json RequestEvents(const std::vector<EventInfo>& batch) const {
        nlohmann::ordered_json events = nlohmann::ordered_json::array();
        for (const auto& e : batch) {
            nlohmann::ordered_json item = nlohmann::ordered_json::object();
            item["bundle_id"] = bundleId;
            item["platform"] = platform;
            item["event_time"] = e.time;
            item["user_id"] = "";  // filled on the main loop, when the request is built
            item["appsflyer_id"] = appsflyerId;
            item["event_name"] = e.eventName;
            item["event_value"] = e.eventData;
            item["app_version"] = appVersion;
            events.push_back(std::move(item));
        }
        return events;
    }

    // Sends one batch through the main loop; nullopt when stopping before the answer came.
    std::optional<be::HttpResponse<std::string>> Send(const std::vector<EventInfo>& batch);

    // The batch to send next (in sendingEvents) and where it came from.
    BatchesSource BeginSend() { return GetBatch(); }

    // What the answer to the batch from source means for it; none: no answer (kept for a later pass).
    void FinishSend(BatchesSource source, const std::optional<be::HttpResponse<std::string>>& answer) {
        // The batch was only copied for sending, so it is still in its file or in the buffer;
        // writing the buffer out is enough to keep it.
        if (!answer) {
            CacheBatches();
            return;
        }
        if (answer->Ok()) {
            LogInformation(logger, "{0} Events send successfully", kTag);
            RemoveBatches(source);
            return;
        }
        const int status = answer->StatusCode;
        // A 400 drops the batch, while 408, 429, 503 or the code ApiJwtException keeps it. Without
        // the drop, a refused batch at the head of the files would be loaded again on each pass
        // and hold up the events behind it.
        if (answer->Type == be::ErrorType::WebRequestError && status >= 400 && status < 500 && status != 408 &&
            status != 429 && answer->ErrorCode != be::ApiJwtException) {
            LogError(errors,
                     "{0} The backend refused a batch of {1} events for good (status {2}, code \"{3}\"); dropped", kTag,
                     sendingEvents.size(), status, answer->ErrorCode);
            RemoveBatches(source);
            return;
        }
        LogInformation(logger, "{0} Events send error {1}.", kTag, be::ErrorTypeName(answer->Type));
        CacheBatches();
    }

    // The pass up to the send: true when a batch is to be sent (logged in, in the foreground).
    bool PrepareSend() {
        // Comes before any fetching, in the foreground or not, so this pass neither sends nor
        // writes what was to be deleted. The exchange takes the request, so it is served once.
        if (clearRequested.exchange(false)) {
            PoolEventInfo pool;
            while (queue.try_dequeue(pool)) {
            }
            buffer.clear();
            if (files) files->Clear();
        }
        if (!background) {
            const bool authorized = user->IsAuthorized();
            FetchEventsFromQueue(authorized);
            if (authorized) return true;
            CacheBatches();  // nothing is sent meanwhile: on disk, so a killed process keeps them
        } else if (needCache.exchange(false)) {
            CacheBufferAndPool();
        }
        return false;
    }

    // One pass of the threaded version; Send blocks this thread. RunOnMainLoop repeats the same
    // steps with an await in place of Send, so a change to the order here belongs there too.
    void Pass() {
        if (!PrepareSend()) return;
        const BatchesSource source = BeginSend();
        if (source != BatchesSource::Empty) FinishSend(source, Send(sendingEvents));
    }

    void Loop() {
        while (!stopping) {
            // An exception costs just this pass; uncaught, it would leave the thread function and
            // terminate the process.
            try {
                Pass();
            } catch (const std::exception& e) {
                LogError(errors, "{0} Updating events failed with exception {1}", kTag, e.what());
            }
            std::unique_lock lock(wakeMutex);
            // SendEvent does not wake the loop, so a new event can wait a whole period; a stop or
            // a clear ends the wait early. The floor of 1 ms keeps a zero or negative setting from
            // making this a busy loop.
            wake.wait_for(lock, std::chrono::milliseconds(std::max(1, settings->eventSystemUpdatePeriod)),
                          [this] { return stopping.load() || clearRequested.load(); });
        }
        LogInformation(logger, "{0} UpdatingEvents stopped work. Start saving batch events", kTag);
        try {
            CacheBufferAndPool();
        } catch (const std::exception& e) {
            LogError(errors, "{0} Saving the events at the end failed: {1}", kTag, e.what());
        }
    }
};

namespace {

// Parameters are taken by value because the coroutine can outlive the posted lambda that started
// it. A std::exception still leads to set_value; an unset promise would hold the waiting thread
// until kSendBound.
tasks::Task<void> SendOnMain(std::shared_ptr<InHouseAnalyticsElement::State> s, nlohmann::ordered_json events,
                             std::shared_ptr<std::promise<be::HttpResponse<std::string>>> promise) {
    auto builder = s->builder;
    auto user = s->user;
    // Fills a copy of the events, so it can run more than once, and reads the account and token
    // each time, so a rebuilt request carries the current ones. With no account the user_id is
    // "0".
    be::BuildRequest build = [builder, user, events] {
        nlohmann::ordered_json filled = events;
        auto account = user->DefaultAccount();
        const std::string userId = std::to_string(account ? account->UserId : 0);
        for (auto& e : filled) e["user_id"] = userId;
        auth::AuthorizedHttpRequestData data(be::AccessTokenOf(user->Token()));
        nlohmann::ordered_json content = nlohmann::ordered_json::object();
        content["events"] = std::move(filled);
        data.AddRoute(EventLogRoute).AddContent(std::move(content)).AddRequestMethod(be::RequestMethod::Post);
        return builder->Build(data);
    };
    be::HttpResponse<std::string> answer;
    try {
        tasks::CancellationToken none;
        answer = co_await s->requests->Request(std::move(build), none);
    } catch (const std::exception& e) {
        answer = be::HttpResponse<std::string>(std::nullopt, be::ErrorType::Unknown, e.what(), "");
    }
    promise->set_value(std::move(answer));
}

// The answer to one batch, sent from the main loop.
tasks::Task<be::HttpResponse<std::string>> RequestOnMain(std::shared_ptr<InHouseAnalyticsElement::State> s,
                                                         nlohmann::ordered_json events) {
    auto promise = std::make_shared<std::promise<be::HttpResponse<std::string>>>();
    auto answer = promise->get_future();
    co_await SendOnMain(s, std::move(events), promise);
    co_return answer.get();
}

// useMultiThread off: the loop's passes on the main loop, one every eventSystemUpdatePeriod of real time. It
// alone touches the loop's state until Dispose stops it; a pass resumed after that leaves the state alone. Between
// passes it holds the state weakly, so a disposed element's state does not wait for the next frame to go.
tasks::Task<void> RunOnMainLoop(std::weak_ptr<InHouseAnalyticsElement::State> weak, tasks::CancellationToken token) {
    while (!token.IsCancellationRequested()) {
        int period = 1;
        {
            auto s = weak.lock();
            if (!s || s->stopping) co_return;
            try {
                if (s->PrepareSend()) {
                    const BatchesSource source = s->BeginSend();
                    if (source != BatchesSource::Empty) {
                        auto answer = co_await RequestOnMain(s, s->RequestEvents(s->sendingEvents));
                        // Dispose may have run during the await and already moved the buffer to
                        // the files. FinishSend could then erase sendingEvents.size() entries from
                        // an empty buffer, so the state is left alone.
                        if (s->stopping) co_return;
                        s->FinishSend(source, answer);
                    }
                }
            } catch (const std::exception& e) {
                LogError(s->errors, "{0} Updating events failed with exception {1}", kTag, e.what());
            }
            if (s->stopping) co_return;
            period = std::max(1, s->settings->eventSystemUpdatePeriod);
        }
        co_await tasks::Delay(period, token, tasks::DelayType::Realtime);
    }
}

}  // namespace

std::optional<be::HttpResponse<std::string>> InHouseAnalyticsElement::State::Send(const std::vector<EventInfo>& batch) {
    // Shared because the wait below may give up first; the send on the main loop then still has a
    // valid promise to set.
    auto promise = std::make_shared<std::promise<be::HttpResponse<std::string>>>();
    std::future<be::HttpResponse<std::string>> answer = promise->get_future();
    nlohmann::ordered_json events = RequestEvents(batch);
    // The state outlives the posted send: the element's Dispose joins this thread, not the main loop's work.
    std::weak_ptr<State> weak = selfWeak;
    tasks::MainThread::Post([weak, events = std::move(events), promise]() mutable {
        auto self = weak.lock();
        if (!self) {
            promise->set_value(
                be::HttpResponse<std::string>(std::nullopt, be::ErrorType::RequestCanceled, "disposed", ""));
            return;
        }
        SendOnMain(self, std::move(events), promise).Forget();
    });
    const auto deadline = std::chrono::steady_clock::now() + kSendBound;
    // Short waits in place of one long one: when Dispose joins this thread from the main loop, the
    // posted send cannot run there meanwhile. Noticing stopping within about 20 ms lets the thread
    // end instead of each waiting for the other.
    while (answer.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
        if (stopping || std::chrono::steady_clock::now() > deadline) return std::nullopt;
    }
    return answer.get();
}

InHouseAnalyticsElement::InHouseAnalyticsElement(
    std::shared_ptr<be::IUserService> userService, std::shared_ptr<be::IAuthorizedHttpRequestService> requests,
    std::shared_ptr<foundation::app_events::IApplicationEventsListenerCollector> listeners,
    std::shared_ptr<auth::AuthorizedRequestBuilder> requestBuilder, std::shared_ptr<InHouseAnalyticsSettings> settings,
    std::shared_ptr<InHouseAnalyticsStorage> storage)
    : _state(std::make_shared<State>()), _listeners(std::move(listeners)) {
    _state->selfWeak = _state;
    _state->user = std::move(userService);
    _state->requests = std::move(requests);
    _state->builder = std::move(requestBuilder);
    _state->settings = std::move(settings);
    _state->logger = ModuleLog("InHouseAnalyticsElement", _state->settings->isVerboseLogging);
    _state->errors = foundation::logging::LogManager::GetLogger("InHouseAnalyticsElement");
    if (storage && storage->dataDir) {
        _state->files = std::make_unique<InHouseFileProvider>(
            *storage->dataDir / _state->settings->relativeBatchPath,
            static_cast<std::uintmax_t>(std::max<long long>(1, _state->settings->maxBatchSizeBytes)),
            _state->settings->maxBatchCount, _state->logger, _state->errors);
    }
}

InHouseAnalyticsElement::~InHouseAnalyticsElement() { Dispose(); }

void InHouseAnalyticsElement::Initialize(app::ports::analytics::BaseParams baseParams) {
    // A second call, or one after Dispose, changes nothing; two loops on one State would break the
    // rule that a single one owns the buffer.
    if (_thread.joinable() || _onMainLoop || _state->stopping) return;
    if (_listeners) {
        _listeners->AddListener(this, foundation::app_events::ListenerPriorityLevel::High);
        _registered = true;
    }
    // Once the loop runs, these strings and the files are its own, so they are set up first.
    // Starting a std::thread makes the earlier writes visible to it without a lock.
    auto& s = *_state;
    s.bundleId = platform::os::ApplicationIdentifier();
    s.platform = platform::os::PlatformName();
    s.appsflyerId = std::move(baseParams.AppsflyerId);
    s.appVersion = engine::ApplicationVersion();
    s.sessionId = baseParams.SessionId;
    if (s.files) s.files->Initialize();
    auto state = _state;
    if (!s.settings->useMultiThread) {
        _onMainLoop = true;
        RunOnMainLoop(state, _mainLoopStop.Token()).Forget();
        return;
    }
    _thread = std::thread([state] { state->Loop(); });
}

void InHouseAnalyticsElement::SendEvent(const std::string& eventName, nlohmann::ordered_json eventParams) {
    // Anything but an object, an array for example, is replaced by an empty object; setting
    // session_id by key on an array would throw.
    if (!eventParams.is_object()) eventParams = nlohmann::ordered_json::object();
    if (!eventParams.contains("session_id")) eventParams["session_id"] = _state->sessionId.load();
    PoolEventInfo pool{eventName, UtcStamp(), std::move(eventParams)};
    const std::string time = pool.Time;
    _state->queue.enqueue(std::move(pool));
    LogInformation(_state->logger, "{0} Added event to the pool : name {1} with time {2}", kTag, eventName, time);
}

// Sets flags only; the loop writes the held events on a following pass. The exchange returns the
// earlier value, so a pause followed by a lost focus asks for one write, not two.
tasks::Task<void> InHouseAnalyticsElement::OnPause(bool isPause, tasks::CancellationToken) {
    LogInformation(_state->logger, "{0} Application pause changed {1}", kTag, isPause ? "True" : "False");
    if (isPause) {
        if (!_state->background.exchange(true)) _state->needCache = true;
    } else {
        _state->background = false;
    }
    return tasks::CompletedTask();
}

tasks::Task<void> InHouseAnalyticsElement::OnFocus(bool isFocus, tasks::CancellationToken) {
    if (!isFocus) {
        LogInformation(_state->logger, "{0} Application focus changed {1}", kTag, "True");
        if (!_state->background.exchange(true)) _state->needCache = true;
    } else {
        _state->background = false;
    }
    return tasks::CompletedTask();
}

// While a loop runs, the flag leaves the deleting to it, as it owns the buffer and the files. With
// neither a thread nor main-loop passes the files are cleared here, after an Initialize that fills
// the list Clear works from.
void InHouseAnalyticsElement::ClearEvents() {
    _state->clearRequested = true;
    _state->wake.notify_all();
    if (!_thread.joinable() && !_onMainLoop && _state->files) {
        _state->files->Initialize();
        _state->files->Clear();
    }
}

// The collector was given this element's raw pointer, so it is taken back first. stopping has to
// be set before the join, or the thread would not leave its loop. A second call, such as the
// destructor's after an explicit Dispose, finds wasStopping true and does not save again.
void InHouseAnalyticsElement::Dispose() {
    if (_registered && _listeners) {
        _listeners->RemoveListener(this);
        _registered = false;
    }
    const bool wasStopping = _state->stopping.exchange(true);
    _state->wake.notify_all();
    if (_thread.joinable()) _thread.join();
    if (_onMainLoop && !wasStopping) {
        // The main-loop passes stop here; what they held goes to the files as the thread's end does.
        _mainLoopStop.Cancel();
        LogInformation(_state->logger, "{0} UpdatingEvents stopped work. Start saving batch events", kTag);
        try {
            // The suspended coroutine leaves the buffer alone once stopping is set, so it can be
            // used here, provided Dispose runs on the main loop as well.
            _state->CacheBufferAndPool();
        } catch (const std::exception& e) {
            LogError(_state->errors, "{0} Saving the events at the end failed: {1}", kTag, e.what());
        }
    }
}

}  // namespace tessaline::services::backend::analytics
