#pragma once
// A loopback server that speaks the game backend's protocol: signed bodies checked on their raw text, device login,
// access tokens with a lifetime and one-use refresh tokens, the configuration per segment, the event log, data
// deletion, health and the dynamic ad floor. Faults are scripted per route (a queue of one-shot faults, then a standing one). Every
// exchange is kept in a journal. Thread-safe; the server runs on a thread of its own.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tessaline::tools::local_backend {

struct Fault {
    int status = 0;          // 0: answer normally (after the delay)
    std::string body;        // with status: the body sent (empty: the envelope of the status's error)
    int delayMs = 0;         // before answering
    bool blackHole = false;  // accept, never answer (until the server stops)
    bool garbage = false;    // 200 with a body that is not JSON
    bool emptyOk = false;    // 200 with an empty body
    bool noData = false;     // 200 with an envelope without "data"
};
// "401", "500", "429", "400", "garbage", "empty", "nodata", "blackhole", "delay:1500"; nullopt for other text.
std::optional<Fault> ParseFault(const std::string& text);

struct Options {
    std::string host = "127.0.0.1";
    int port = 8765;  // 0: any free port
    std::string secret = "local-dev-secret";
    std::string gameEndPoint = "game";
    int accessTokenSeconds = 3600;
    bool rotateRefreshTokens = true;
    bool refreshRejectAsSecurity = false;  // 403 ApiSecurityException instead of 401 ApiJwtException
    int gdprStatus = 2;
    int healthDelayMs = 0;
    std::optional<std::filesystem::path>
        configFile;  // {"segments": {name: {"abTest":{}, "configs":{}}}, "users": {id: name}}
    std::optional<std::filesystem::path> eventLogFile;  // delivered events, one JSON line each
    bool compressResponses = false;                     // gzip answers to clients that accept it
    std::string floorRoute = "api/ads/floor";           // the dynamic ad floor's route
    std::string adFloor = "0.35";                       // the floor it answers
};

struct Exchange {
    std::string method;
    std::string path;  // below the game end point, e.g. "api/configuration"
    std::string query;
    std::map<std::string, std::string> headers;  // lower-case names
    std::string body;
    bool signatureOk = false;
    int status = 0;
};

class LocalBackend {
public:
    explicit LocalBackend(Options options);
    ~LocalBackend();
    LocalBackend(const LocalBackend&) = delete;
    LocalBackend& operator=(const LocalBackend&) = delete;

    // Binds and starts serving; false when the port cannot be bound.
    bool Start();
    void Stop();
    int Port() const;
    std::string Url() const;  // "http://host:port"

    // Faults: one-shot ones are used first, in order; the standing one after.
    void PushFault(const std::string& route, Fault fault);
    void SetStandingFault(const std::string& route, std::optional<Fault> fault);
    void ExpireAllAccessTokens();
    void SetSegment(const std::string& name, nlohmann::json segment);  // {"abTest":{...},"configs":{...}}
    void AssignUser(int userId, const std::string& segment);
    void SetGdprStatus(int status);
    void SetHealthDelayMs(int ms);
    void SetAdFloor(const std::string& adFloor);

    std::vector<Exchange> Journal() const;
    std::vector<Exchange> JournalOf(const std::string& route) const;
    std::vector<nlohmann::json> Events() const;  // delivered events, in order
    int Users() const;
    // Logins answered for an installation token (0 when none).
    nlohmann::json LastLoginData() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace tessaline::tools::local_backend
