#pragma once
// Repeats the device login every loginDelaySec seconds (unscaled time), each attempt sent once (no retries),
// until the login state is authorized; ends when cancelled or disposed. Main thread.
#include <memory>
#include <optional>

#include "app/ports/backend/i_login_service.hpp"
#include "app/ports/backend/i_login_watchdog.hpp"
#include "app/ports/backend/i_user_service.hpp"
#include "engine/di/deps.hpp"
#include "engine/di/disposable.hpp"
#include "services/backend/backend_settings.hpp"

namespace tessaline::services::backend::auth {

class LoginWatchdog : public app::ports::backend::ILoginWatchdog, public engine::di::IDisposable {
public:
    using Dependencies =
        engine::di::Deps<app::ports::backend::ILoginService, app::ports::backend::IUserService, LoginWatchdogSettings>;
    LoginWatchdog(std::shared_ptr<app::ports::backend::ILoginService> loginService,
                  std::shared_ptr<app::ports::backend::IUserService> userService,
                  std::shared_ptr<LoginWatchdogSettings> settings);
    ~LoginWatchdog() override;

    void Run(app::ports::backend::LoginInfo loginInfo) override;
    void RunAgain() override;
    void Dispose() override;
    bool IsRunning() const;

    struct State;

private:
    std::shared_ptr<State> _state;
};

}  // namespace tessaline::services::backend::auth
