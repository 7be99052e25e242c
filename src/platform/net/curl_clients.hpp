#pragma once
// The two ways the game runs HTTP exchanges over libcurl.
//
// CurlMultiClient: main thread only, never blocks. Start hands an exchange to libcurl's multi interface; Poll
// moves every running exchange as far as it can go without waiting (call it once a frame, or more: extra calls
// cost a system call); IsDone/Take give the outcome. Abort drops an exchange (no outcome is kept).
//
// CurlWorkerClient: one thread of its own runs every exchange handed to Send, each after its delay; `done` is
// called once per exchange on that thread (Aborted at shutdown). Send may be called from any thread. The
// destructor aborts what is left and joins the thread without waiting for a server.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/net/http_exchange.hpp"

namespace tessaline::platform::net {

class CurlMultiClient {
public:
    using Id = std::uint64_t;
    CurlMultiClient();
    ~CurlMultiClient();
    CurlMultiClient(const CurlMultiClient&) = delete;
    CurlMultiClient& operator=(const CurlMultiClient&) = delete;

    Id Start(HttpExchange exchange);
    void Poll();
    bool IsDone(Id id) const;
    // The outcome of a done exchange (then forgotten); Aborted for an unknown id.
    HttpOutcome Take(Id id);
    void Abort(Id id);
    std::size_t RunningCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

class CurlWorkerClient {
public:
    using Done = std::function<void(HttpOutcome)>;
    CurlWorkerClient();
    ~CurlWorkerClient();
    CurlWorkerClient(const CurlWorkerClient&) = delete;
    CurlWorkerClient& operator=(const CurlWorkerClient&) = delete;

    void Send(HttpExchange exchange, Done done, std::chrono::milliseconds delay = std::chrono::milliseconds{0});
    // Aborts what is left and joins the thread; later sends are answered Aborted at once. Idempotent.
    void Shutdown();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tessaline::platform::net
