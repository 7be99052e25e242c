#pragma once
// The in-house analytics destination. Events are stamped (UTC time with microseconds, "session_id" unless the
// caller set one) and queued without blocking the caller; a thread of its own moves them into a bounded buffer,
// sends them in batches of eventCacheSendSize on "api/event/log" through the signed request service while the
// user is logged in and the game is in the foreground, and keeps what is not sent in the event files, files
// before the buffer. Events that wait while logged out are written to the event files at once, so a killed
// process loses none; going to the background writes everything held. A batch the backend refuses for good (a
// 4xx other than 408 and 429) is dropped with an error log; any other failure keeps it for a later pass. A
// failing pass is logged and the loop goes on. Dispose writes the buffer and the queue to the files and joins the
// thread.
//
// The signed request service and its builder are main-thread services: the loop hands each send to the main loop
// and waits for its answer there (bounded), so no frame waits on it. The user session is read from the thread.
// With useMultiThread off the passes run on the main loop instead (a coroutine awaiting each send and a real-time
// wait between passes); Dispose stops them and writes what they held.
#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/ports/analytics/i_in_house_analytics.hpp"
#include "app/ports/analytics/i_in_house_analytics_initializer.hpp"
#include "app/ports/backend/i_authorized_http_request_service.hpp"
#include "app/ports/backend/i_user_service.hpp"
#include "engine/di/deps.hpp"
#include "engine/di/disposable.hpp"
#include "engine/tasks/cancellation.hpp"
#include "foundation/app_events/i_application_events_listener.hpp"
#include "foundation/app_events/i_application_events_listener_collector.hpp"
#include "services/backend/analytics/in_house_file_provider.hpp"
#include "services/backend/auth/authorized_request_builder.hpp"
#include "services/backend/backend_settings.hpp"

namespace tessaline::services::backend::analytics {

inline constexpr const char* EventLogRoute = "api/event/log";

// Where the in-house events go: <data folder>/<relativeBatchPath>; none keeps them in memory only.
struct InHouseAnalyticsStorage {
    std::optional<std::filesystem::path> dataDir;
};

class InHouseAnalyticsElement : public app::ports::analytics::IInHouseAnalyticsInitializer,
                                public app::ports::analytics::IInHouseAnalytics,
                                public foundation::app_events::IApplicationEventsListener,
                                public engine::di::IDisposable {
public:
    using Dependencies =
        engine::di::Deps<app::ports::backend::IUserService, app::ports::backend::IAuthorizedHttpRequestService,
                         foundation::app_events::IApplicationEventsListenerCollector, auth::AuthorizedRequestBuilder,
                         InHouseAnalyticsSettings, InHouseAnalyticsStorage>;
    InHouseAnalyticsElement(std::shared_ptr<app::ports::backend::IUserService> userService,
                            std::shared_ptr<app::ports::backend::IAuthorizedHttpRequestService> requests,
                            std::shared_ptr<foundation::app_events::IApplicationEventsListenerCollector> listeners,
                            std::shared_ptr<auth::AuthorizedRequestBuilder> requestBuilder,
                            std::shared_ptr<InHouseAnalyticsSettings> settings,
                            std::shared_ptr<InHouseAnalyticsStorage> storage);
    ~InHouseAnalyticsElement() override;

    void Initialize(app::ports::analytics::BaseParams baseParams) override;
    // Any thread. The parameters' values become texts (null "NULL", booleans "True"/"False").
    void SendEvent(const std::string& eventName, nlohmann::ordered_json eventParams) override;

    engine::tasks::Task<void> OnPause(bool isPause, engine::tasks::CancellationToken token) override;
    engine::tasks::Task<void> OnFocus(bool isFocus, engine::tasks::CancellationToken token) override;
    void Dispose() override;
    // Deletes the queued events, in memory and on disk (delete my data). Main thread.
    void ClearEvents() override;

    struct State;

private:
    std::shared_ptr<State> _state;
    std::shared_ptr<foundation::app_events::IApplicationEventsListenerCollector> _listeners;
    std::thread _thread;
    bool _onMainLoop = false;  // useMultiThread off: the passes run on the main loop
    engine::tasks::CancellationTokenSource _mainLoopStop;
    bool _registered = false;
};

}  // namespace tessaline::services::backend::analytics
