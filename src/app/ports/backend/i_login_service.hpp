/*
 * Logs in to the backend asynchronously, with retry and time-out settings given per call; the
 * result is a bare bool, so it carries no failure reason.
 */
#pragma once
#include "app/ports/backend/login_records.hpp"
#include "engine/tasks/cancellation.hpp"
#include "engine/tasks/task.hpp"

namespace tessaline::app::ports::backend {

class ILoginService {
public:
    virtual ~ILoginService() = default;
    // True when authorised.
    virtual engine::tasks::Task<bool> Login(LoginInfo loginInfo, engine::tasks::CancellationToken token,
                                            LoginConfiguration loginConfiguration) = 0;
};

}  // namespace tessaline::app::ports::backend
