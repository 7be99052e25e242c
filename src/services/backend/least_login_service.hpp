#pragma once
#include "app/ports/backend/i_login_service.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"

namespace tessaline::services::backend {

// Least form until the backend client exists: no server is configured, so the login fails at once.
class LeastLoginService : public app::ports::backend::ILoginService {
public:
    engine::tasks::Task<bool> Login(app::ports::backend::LoginInfo, engine::tasks::CancellationToken,
                                    app::ports::backend::LoginConfiguration) override {
        auto log = foundation::logging::LogManager::GetLogger("LoginService");
        foundation::logging::LogInformation(log, "{0} Login", "[LoginService]");
        foundation::logging::LogError(log, "{0} Authorization failed with error {1}", "[LoginService]",
                                      "no backend configured");
        co_return false;
    }
};

}  // namespace tessaline::services::backend
