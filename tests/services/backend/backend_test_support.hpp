#pragma once
// Shared pieces of the backend module's tests: a local backend on a free loopback port, the request builder over
// it, and awaiting a task with frames that let real time pass (bounded).
#include <chrono>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "local_backend.hpp"
#include "platform/time/system_clock.hpp"
#include "services/backend/auth/authorized_request_builder.hpp"
#include "support/engine/engine_driver.hpp"

namespace tessaline::services::backend::testing {

inline constexpr const char* kTestSecret = "test-secret";

inline tools::local_backend::Options TestServerOptions() {
    tools::local_backend::Options o;
    o.port = 0;
    o.secret = kTestSecret;
    return o;
}

inline std::shared_ptr<AuthorizedRequestBuilderConfiguration> TestBuilderConfiguration(const std::string& url) {
    auto c = std::make_shared<AuthorizedRequestBuilderConfiguration>();
    c->gameEndPoint = "game";
    c->environments.push_back({Environment::Development, "http://127.0.0.1:1", "wrong"});
    c->environments.push_back({Environment::Production, url, kTestSecret});
    return c;
}

inline std::shared_ptr<auth::AuthorizedRequestBuilder> TestBuilder(const std::string& url) {
    return std::make_shared<auth::AuthorizedRequestBuilder>(TestBuilderConfiguration(url),
                                                            std::make_shared<platform::time::SystemClock>());
}

// Runs frames (each after 1 ms of real time) until the predicate holds or `realMs` passed.
inline bool RunUntilReal(tessaline::testing::EngineDriver& driver, const std::function<bool()>& done,
                         int realMs = 20000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(realMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        driver.RunFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

template <class T>
T AwaitReal(tessaline::testing::EngineDriver& driver, engine::tasks::Task<T> task, int realMs = 20000) {
    const bool finished = RunUntilReal(
        driver, [&] { return task.IsCompleted(); }, realMs);
    EXPECT_TRUE(finished) << "the task did not finish within " << realMs << " ms";
    if (!finished) throw std::runtime_error("task did not finish");
    return task.Result();
}

}  // namespace tessaline::services::backend::testing
