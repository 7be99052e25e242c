/*
 * Runs a login loop as a detached coroutine until the user service reports an authorized state.
 * Run stores the login info, marks the shared state as running and starts Loop with a fresh
 * cancellation token; RunAgain repeats that with the stored info. Loop holds the state through its
 * own shared pointer, so it does not depend on the watchdog object staying alive. Dispose is what
 * ends a running loop early, through State::Stop, which cancels the token that the login call and
 * the delay both receive.
 */
#include "services/backend/auth/login_watchdog.hpp"

#include "engine/core/exceptions.hpp"
#include "engine/tasks/scheduler.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"
#include "services/backend/module_log.hpp"

namespace tessaline::services::backend::auth {

namespace tasks = engine::tasks;
namespace be = app::ports::backend;
using foundation::logging::LogError;
using foundation::logging::LogInformation;
using foundation::logging::LogWarning;

namespace {
constexpr const char* kTag = "[LoginWatchdog]";
}

struct LoginWatchdog::State {
    std::shared_ptr<be::ILoginService> login;
    std::shared_ptr<be::IUserService> user;
    std::shared_ptr<LoginWatchdogSettings> settings;
    std::shared_ptr<foundation::logging::ILogger> logger;
    std::shared_ptr<foundation::logging::ILogger> errors;
    // Empty until the first Run and kept after a stop, which is what lets RunAgain start over.
    std::optional<be::LoginInfo> loginInfo;
    std::optional<tasks::CancellationTokenSource> cancellation;
    bool running = false;

    void Stop() {
        if (cancellation) {
            cancellation->Cancel();
            cancellation.reset();
        }
        running = false;
        LogInformation(logger, "{0} Stop running.", kTag);
    }
};

namespace {

// Never retries: each attempt is sent once.
class NoRetry : public be::IRequestRetryService {
public:
    bool RetryAvailable(int, int& delay) override {
        delay = 0;
        return false;
    }
};

tasks::Task<void> Loop(std::shared_ptr<LoginWatchdog::State> s, tasks::CancellationToken token) {
    auto policy = std::make_shared<NoRetry>();
    try {
        // The login state is checked again on every pass, so an authorization that came from
        // elsewhere ends the loop without another request.
        while (!s->user->IsAuthorized() && !token.IsCancellationRequested()) {
            LogInformation(s->logger, "{0} Try update authorization status", kTag);
            be::LoginConfiguration configuration;
            configuration.ConfigureRetry(policy);
            // The dereference relies on Run having stored the info before starting the loop; Run
            // turns down new info while running, so it stays the same between attempts.
            const bool authorized = co_await s->login->Login(*s->loginInfo, token, configuration);
            LogInformation(s->logger, "{0} User is authorized : {1}", kTag, authorized ? "True" : "False");
            if (authorized) {
                LogInformation(s->logger, "{0} User is already authorized", kTag);
                break;
            }
            // A setting of 0 or -5 still waits 1 second, so failed logins can't follow each other
            // without a pause; 30 becomes a delay of 30000 ms.
            const int delaySec = std::max(1, s->settings->loginDelaySec);
            LogInformation(s->logger, "{0} Rechecking authorization status in {1} seconds", kTag, delaySec);
            co_await tasks::Delay(delaySec * 1000, token, tasks::DelayType::Unscaled);
        }
    } catch (const engine::OperationCanceledException&) {
        LogInformation(s->logger, "{0} Cancelled.", kTag);
        if (s->running) s->Stop();
        co_return;
    } catch (const std::exception& e) {
        // Any other exception ends the loop instead of leading to a new attempt; logging in again
        // then takes another Run or RunAgain.
        LogError(s->errors, "{0} Can't re authorize. {1}", kTag, e.what());
    }
    // Reached after success and after a logged error, to clear the running flag so that Run is
    // accepted again. The token check keeps a loop that was already cancelled from stopping a
    // newer run, since both share one state.
    if (s->running && !token.IsCancellationRequested()) s->Stop();
}

}  // namespace

LoginWatchdog::LoginWatchdog(std::shared_ptr<be::ILoginService> loginService,
                             std::shared_ptr<be::IUserService> userService,
                             std::shared_ptr<LoginWatchdogSettings> settings)
    : _state(std::make_shared<State>()) {
    _state->login = std::move(loginService);
    _state->user = std::move(userService);
    _state->settings = std::move(settings);
    _state->logger = ModuleLog("LoginWatchdog", _state->settings->isVerboseLogging);
    _state->errors = foundation::logging::LogManager::GetLogger("LoginWatchdog");
}

LoginWatchdog::~LoginWatchdog() = default;

void LoginWatchdog::Run(be::LoginInfo loginInfo) {
    auto& s = *_state;
    if (s.running) {
        LogWarning(s.logger, "{0} Already running. You should not run it twice.", kTag);
        return;
    }
    // Stored before the authorization check, so RunAgain has something to work with even if this
    // call starts no loop.
    s.loginInfo = std::move(loginInfo);
    if (s.user->IsAuthorized()) {
        LogInformation(s.logger, "{0} User is already authorized. Stop running.", kTag);
        return;
    }
    LogInformation(s.logger, "{0} Login Watchdog Run.", kTag);
    // The flag and the cancellation source must be in place before Loop is called: a loop that
    // finishes at once clears them through Stop, and setting them afterwards would leave the
    // watchdog marked as running.
    s.running = true;
    s.cancellation.emplace();
    Loop(_state, s.cancellation->Token()).Forget();
}

void LoginWatchdog::RunAgain() {
    if (!_state->loginInfo) return;
    Run(*_state->loginInfo);
}

void LoginWatchdog::Dispose() {
    if (_state->running) _state->Stop();
}

bool LoginWatchdog::IsRunning() const { return _state->running; }

}  // namespace tessaline::services::backend::auth
