/*
 * Runs an HTTP server that plays the game's backend: it logs users in, hands out tokens and
 * configuration, and takes events, ad floor and deletion requests. Each route under the game end
 * point goes through Serve, which applies a scripted fault, checks the signature, calls the
 * route's own answer and journals the exchange. Handlers run on the server's threads while the
 * owner calls the public methods, so the state they share sits in Impl behind one mutex. The
 * constructor prepares configuration and routes, Start binds and listens, and Stop, which the
 * destructor also calls, ends waiting handlers and joins the thread.
 */
#include "local_backend.hpp"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <deque>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "platform/crypto/compression.hpp"
#include "platform/crypto/digest.hpp"

namespace tessaline::tools::local_backend {

using nlohmann::json;
using nlohmann::ordered_json;

// Reads a named fault, "delay:" with milliseconds, or a bare HTTP status. "delay:250" sets delayMs
// to 250 and "503" sets status to 503, while "99", "503x" and an empty text give nullopt.
std::optional<Fault> ParseFault(const std::string& text) {
    Fault f;
    if (text == "garbage") {
        f.garbage = true;
    } else if (text == "empty") {
        f.emptyOk = true;
    } else if (text == "nodata") {
        f.noData = true;
    } else if (text == "blackhole") {
        f.blackHole = true;
    } else if (text.rfind("delay:", 0) == 0) {
        try {
            f.delayMs = std::stoi(text.substr(6));
        } catch (...) {
            return std::nullopt;
        }
    } else {
        try {
            std::size_t used = 0;
            f.status = std::stoi(text, &used);
            // stoi alone would take "503x" as 503, so the number of characters read must equal the
            // size of the text.
            if (used != text.size() || f.status < 100 || f.status > 599) return std::nullopt;
        } catch (...) {
            return std::nullopt;
        }
    }
    return f;
}

namespace {

// Serves only scripted status faults that have no body of their own; a refusal by a route brings
// its code in the Reject.
const char* CodeForStatus(int status) {
    switch (status) {
        case 401:
            return "ApiJwtException";
        case 403:
            return "ApiSigException";
        case 400:
            return "ApiValidationException";
        case 429:
            return "ApiRateLimitException";
        default:
            return "Undefined";
    }
}

// `sig` stays empty because signatures are checked on requests but not made for replies.
std::string Envelope(const json& data) {
    json e = {{"data", data}, {"error", nullptr}, {"sig", ""}, {"success", true}};
    return e.dump();
}

// Keeps the same four top-level keys as a success, with `data` null and `error` filled.
std::string ErrorEnvelope(const std::string& code, const std::string& message) {
    json e = {{"data", nullptr},
              {"error", {{"message", message}, {"code", code}, {"validation", json::array()}, {"trace", ""}}},
              {"sig", ""},
              {"success", false}};
    return e.dump();
}

// The caller must hold the mutex, because the handler threads share the one generator; IssueTokens
// does.
std::string RandomToken(std::mt19937_64& rng) {
    static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string t;
    // sizeof counts the terminating zero, so 63 - 1 = 62 leaves the indexes 0 to 61.
    for (int i = 0; i < 32; ++i) t += kChars[rng() % (sizeof(kChars) - 1)];
    return t;
}

// all_of is true for an empty range, hence the separate test for an empty text.
bool IsDigits(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

// Status 0 means no objection, and Serve sends the body that the answer filled in. With another
// status Serve drops that body and sends an error envelope made from the code and message.
struct Reject {
    int status;
    std::string code;
    std::string message;
};

}  // namespace

// The mutex guards the fault maps, journal, events, tokens, users, segments, counters and
// generator, and also the options that have setters (gdprStatus, healthDelayMs, adFloor). The
// other options don't change after construction and are read without it. The mutex is not
// recursive, so a method that locks it must not be called with it held.
struct LocalBackend::Impl {
    Options options;
    httplib::Server server;
    std::thread thread;
    // Atomic because the waiting loops poll it without taking the mutex.
    std::atomic<bool> stopping{false};
    int port = 0;

    mutable std::mutex mutex;
    // One-shot faults by route, used in the order they were pushed, one per request.
    std::map<std::string, std::deque<Fault>> faults;
    // Applies to requests of its route until removed, but only while that route's queue is empty.
    std::map<std::string, Fault> standing;
    std::vector<Exchange> journal;
    std::vector<json> events;
    struct Access {
        int user;
        // On the steady clock, so a change of the system time neither ends nor prolongs a token.
        std::chrono::steady_clock::time_point expires;
    };
    std::map<std::string, Access> access;
    // A used token stays in the map with its flag set; the refresh route refuses it just as it
    // does an unknown one.
    struct Refresh {
        int user;
        bool used;
    };
    std::map<std::string, Refresh> refresh;
    // Lets a repeated login from one installation get the same user id again.
    std::map<std::string, int> usersByInstallation;
    int nextUser = 1;
    json segments = json::object();
    // Maps a user id to a segment name; a user without an entry gets the segment "default".
    std::map<int, std::string> assignment;
    json lastLogin;
    int floorRequests = 0;
    std::mt19937_64 rng{std::random_device{}()};

    // Runs in the constructor, before the server listens, so it takes no lock. A missing or
    // malformed file leaves segments and assignments empty: parse is told not to throw and yields
    // a discarded value, which fails the is_object test.
    void LoadConfigFile() {
        if (!options.configFile) return;
        std::ifstream in(*options.configFile);
        std::stringstream ss;
        ss << in.rdbuf();
        json file = json::parse(ss.str(), nullptr, false);
        if (!file.is_object()) return;
        if (file.contains("segments") && file["segments"].is_object()) segments = file["segments"];
        // The keys are user ids as text: {"users": {"3": "b"}} puts user 3 into segment "b".
        // Entries whose value is not a text are passed over.
        if (file.contains("users") && file["users"].is_object())
            for (auto it = file["users"].begin(); it != file["users"].end(); ++it)
                if (it.value().is_string()) assignment[std::atoi(it.key().c_str())] = it.value().get<std::string>();
    }

    // Takes a queued fault off its queue, so it must be called once per request. With 500 queued
    // and a standing delay, the first request gets the 500 and the next ones the delay.
    std::optional<Fault> TakeFault(const std::string& route) {
        std::lock_guard lock(mutex);
        auto& q = faults[route];
        if (!q.empty()) {
            Fault f = q.front();
            q.pop_front();
            return f;
        }
        auto it = standing.find(route);
        if (it != standing.end()) return it->second;
        return std::nullopt;
    }

    // The raw request_data text when the body has the exact signed form and a valid signature.
    std::optional<std::string> CheckSigned(const std::string& body, Reject& reject) const {
        static const std::string prefix = "{\"request_data\":";
        static const std::string sigKey = ",\"sig\":\"";
        // The shortest body let through has 16 + 8 + 34 = 58 characters, the 34 being 32 hex
        // digits and the two closing characters. This test has to come first, since the unsigned
        // subtractions below would wrap around on a shorter body.
        if (body.size() < prefix.size() + sigKey.size() + 34 || body.compare(0, prefix.size(), prefix) != 0 ||
            body.compare(body.size() - 2, 2, "\"}") != 0) {
            reject = {400, "ApiValidationException", "The body is not a signed request"};
            return std::nullopt;
        }
        // Counted back from the end rather than searched for, since the data could itself contain
        // the text of sigKey. With the data {"ts":"1"} (10 characters) the body has 68: sigStart
        // is 34, sigKey begins at 26, and the data is the 10 characters from 16 on.
        const std::size_t sigStart = body.size() - 2 - 32;
        if (body.compare(sigStart - sigKey.size(), sigKey.size(), sigKey) != 0) {
            reject = {400, "ApiValidationException", "The body is not a signed request"};
            return std::nullopt;
        }
        const std::string sig = body.substr(sigStart, 32);
        if (!std::all_of(sig.begin(), sig.end(), [](char c) {
                return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f');
            })) {
            reject = {403, "ApiSigException", "The signature is not lower-case hex"};
            return std::nullopt;
        }
        std::string data = body.substr(prefix.size(), sigStart - sigKey.size() - prefix.size());
        // Hashes the secret followed by the data exactly as received. Parsing and dumping it first
        // could change spacing or escapes, and with them the digest.
        if (platform::crypto::Md5Hex(options.secret + data) != sig) {
            reject = {403, "ApiSigException", "Bad signature"};
            return std::nullopt;
        }
        // ordered_json keeps the keys as sent; plain json would sort them, and "ts comes first"
        // could not be checked. The empty test has to precede the uses of begin().
        ordered_json parsed = ordered_json::parse(data, nullptr, false);
        if (!parsed.is_object() || parsed.empty() || parsed.begin().key() != "ts" || !parsed.begin()->is_string() ||
            !IsDigits(parsed.begin()->get<std::string>())) {
            reject = {400, "ApiValidationException", "request_data must start with a numeric \"ts\""};
            return std::nullopt;
        }
        return data;
    }

    // An unknown token and an expired one give the same nullopt. A lifetime of 0 seconds counts as
    // expired at once, because the comparison includes equality.
    std::optional<int> UserOfToken(const std::string& token) {
        std::lock_guard lock(mutex);
        auto it = access.find(token);
        if (it == access.end() || it->second.expires <= std::chrono::steady_clock::now()) return std::nullopt;
        return it->second.user;
    }

    // Locks the mutex itself, so callers must have released it. The new pair is added beside the
    // user's earlier tokens, which keep working.
    json IssueTokens(int user) {
        std::lock_guard lock(mutex);
        const std::string a = RandomToken(rng), r = RandomToken(rng);
        access[a] = {user, std::chrono::steady_clock::now() + std::chrono::seconds(options.accessTokenSeconds)};
        refresh[r] = {user, false};
        return {{"accessToken", a}, {"refreshToken", r}, {"accounts", json::array({{{"userId", user}}})}};
    }

    // Serve calls this before Send, so a client that has its answer will already find the exchange
    // in the journal. `status` is the one about to be sent, or 0 when a black hole gives none.
    void Record(const httplib::Request& req, const std::string& route, bool sigOk, int status) {
        Exchange e;
        e.method = req.method;
        e.path = route;
        // Rebuilt from the parsed parameters, as in "a=1&b=2", so order and escaping can differ
        // from the raw request.
        for (const auto& [k, v] : req.params) e.query += (e.query.empty() ? "" : "&") + k + "=" + v;
        for (const auto& [k, v] : req.headers) {
            // Header names are lower-cased so that a lookup doesn't depend on the client's
            // spelling. Of a repeated header only the last one visited is kept.
            std::string key = k;
            std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
            e.headers[key] = v;
        }
        e.body = req.body;
        e.signatureOk = sigOk;
        e.status = status;
        // The entry is built before the lock is taken, which keeps the copying outside it.
        std::lock_guard lock(mutex);
        journal.push_back(std::move(e));
    }

    void Send(const httplib::Request& req, httplib::Response& res, int status, std::string body) {
        res.status = status;
        const std::string accept = req.get_header_value("Accept-Encoding");
        // Needs both the option and a client that accepts gzip. An empty body is left alone,
        // because packing it would produce bytes and the "empty" fault would no longer be empty.
        // If packing fails, the plain body is sent.
        if (options.compressResponses && accept.find("gzip") != std::string::npos && !body.empty()) {
            if (auto packed = platform::crypto::Gzip(body)) {
                res.set_header("Content-Encoding", "gzip");
                res.set_content(*packed, "application/json");
                return;
            }
        }
        res.set_content(body, "application/json");
    }

    // Handles one route: faults first, then the signature (when signed), then the route's own answer.
    template <class Answer>
    void Serve(const httplib::Request& req, httplib::Response& res, const std::string& route, bool signedRoute,
               Answer answer) {
        // Fetched once and kept for the whole method, so the delay of a Fault can be combined with
        // another of its effects.
        std::optional<Fault> fault = TakeFault(route);
        if (fault && fault->delayMs > 0) {
            // Sleeps in slices of 10 ms, 25 of them for a delay of 250, so that Stop can cut the
            // wait short.
            for (int waited = 0; waited < fault->delayMs && !stopping; waited += 10)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (fault && fault->blackHole) {
            // Journaled before the wait, so the request can be seen while it hangs. The 503 below
            // is set only once the backend is stopping.
            Record(req, route, false, 0);
            while (!stopping) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            res.status = 503;
            return;
        }
        Reject reject{0, "", ""};
        std::optional<std::string> data;
        // Checked even when a fault will replace the reply, so that the journal still tells
        // whether the client signed correctly.
        if (signedRoute) data = CheckSigned(req.body, reject);
        const bool sigOk = !signedRoute || data.has_value();
        // When a Fault sets more than one kind of reply, the first test that matches wins: status,
        // then garbage, empty and no data. All of them come before the signature refusal, so a
        // scripted fault also answers a badly signed request.
        if (fault && fault->status) {
            Record(req, route, sigOk, fault->status);
            Send(req, res, fault->status,
                 fault->body.empty() ? ErrorEnvelope(CodeForStatus(fault->status), "scripted fault") : fault->body);
            return;
        }
        if (fault && fault->garbage) {
            Record(req, route, sigOk, 200);
            Send(req, res, 200, "<html>not json</html>");
            return;
        }
        if (fault && fault->emptyOk) {
            Record(req, route, sigOk, 200);
            Send(req, res, 200, "");
            return;
        }
        if (fault && fault->noData) {
            Record(req, route, sigOk, 200);
            // Valid JSON that reports success but has no `data` key, unlike the envelope of a real
            // answer.
            Send(req, res, 200, R"({"error":null,"sig":"","success":true})");
            return;
        }
        if (!sigOk) {
            Record(req, route, false, reject.status);
            Send(req, res, reject.status, ErrorEnvelope(reject.code, reject.message));
            return;
        }
        // CheckSigned has already parsed this same text, so the throwing form of parse is enough
        // here. An unsigned route has no data and passes an empty object.
        ordered_json requestData = signedRoute ? ordered_json::parse(*data) : ordered_json::object();
        int status = 200;
        std::string body;
        if (auto r = answer(req, requestData, body); r.status != 0) {
            status = r.status;
            body = ErrorEnvelope(r.code, r.message);
        }
        Record(req, route, true, status);
        Send(req, res, status, body);
    }

    // Shared by both login routes. `social` marks the facebook one, which needs a non-empty
    // facebook_access_token, while the device route needs an empty one.
    Reject Login(const httplib::Request& req, const ordered_json& d, std::string& body, bool social) {
        static const std::vector<std::string> keys = {"ts",
                                                      "installation_token",
                                                      "facebook_access_token",
                                                      "device_id",
                                                      "application_id",
                                                      "appsflyer_id",
                                                      "version",
                                                      "language",
                                                      "platform",
                                                      "install_date",
                                                      "is_old",
                                                      "campaign",
                                                      "traffic_type"};
        std::vector<std::string> got;
        for (auto it = d.begin(); it != d.end(); ++it) got.push_back(it.key());
        // One comparison catches missing, extra and reordered keys. It must stay ahead of the
        // lookups below, because operator[] on a const json requires the key to exist.
        if (got != keys) return {400, "ApiValidationException", "The login body must hold the thirteen keys in order"};
        if (!d["install_date"].is_number_integer() || !d["is_old"].is_boolean())
            return {400, "ApiValidationException", "install_date must be an integer and is_old a boolean"};
        const std::string fb =
            d["facebook_access_token"].is_string() ? d["facebook_access_token"].get<std::string>() : "?";
        // True in exactly the two wrong cases: a facebook login with an empty token and a device
        // login with a filled one. A value that is not a text was turned into "?", so the device
        // route refuses it.
        if (social == fb.empty())
            return {400, "ApiValidationException", "facebook_access_token does not fit the route"};
        if (!req.get_header_value("X-API-KEY").empty())
            return {400, "ApiValidationException", "A login carries an empty X-API-KEY"};
        const std::string installation =
            d["installation_token"].is_string() ? d["installation_token"].get<std::string>() : "";
        if (installation.empty()) return {400, "ApiValidationException", "installation_token is empty"};
        int user = 0;
        {
            std::lock_guard lock(mutex);
            auto it = usersByInstallation.find(installation);
            // A new installation takes the next id, starting at 1; a known one leaves nextUser as
            // it is.
            if (it == usersByInstallation.end()) it = usersByInstallation.emplace(installation, nextUser++).first;
            user = it->second;
            // The conversion to plain json sorts the keys, so LastLoginData can't show the order
            // they were sent in.
            lastLogin = d;
        }
        // Outside the locked block on purpose: IssueTokens locks the same mutex and would
        // deadlock.
        body = Envelope(IssueTokens(user));
        return {0, "", ""};
    }

    // Serve gets the route without the base path, and faults and the journal go by that short
    // name: "api/event/log", with no game end point and no leading slash.
    void Install() {
        const std::string base = "/" + options.gameEndPoint + "/";
        server.Post(base + "api/secure/login/device", [this](const httplib::Request& req, httplib::Response& res) {
            Serve(req, res, "api/secure/login/device", true,
                  [this](const httplib::Request& r, const ordered_json& d, std::string& body) {
                      return Login(r, d, body, false);
                  });
        });
        server.Post(base + "api/secure/login/facebook", [this](const httplib::Request& req, httplib::Response& res) {
            Serve(req, res, "api/secure/login/facebook", true,
                  [this](const httplib::Request& r, const ordered_json& d, std::string& body) {
                      return Login(r, d, body, true);
                  });
        });
        server.Post(base + "api/secure/refresh-token", [this](const httplib::Request& req, httplib::Response& res) {
            Serve(req, res, "api/secure/refresh-token", true,
                  [this](const httplib::Request&, const ordered_json& d, std::string& body) -> Reject {
                      // A missing refresh_token becomes an empty text, which was never issued and
                      // so is refused like an unknown token.
                      const std::string token = d.value("refresh_token", std::string());
                      int user = 0;
                      {
                          std::lock_guard lock(mutex);
                          auto it = refresh.find(token);
                          if (it == refresh.end() || it->second.used) {
                              // Chooses between 403 and 401, so that a client can be tried against
                              // either form of refusal.
                              if (options.refreshRejectAsSecurity)
                                  return {403, "ApiSecurityException", "The refresh token is not valid"};
                              return {401, "ApiJwtException", "The refresh token is not valid"};
                          }
                          user = it->second.user;
                          // With rotation a refresh token works once. The flag is set under the
                          // same lock as the lookup, so two parallel requests can't both use it.
                          if (options.rotateRefreshTokens) it->second.used = true;
                      }
                      json tokens = IssueTokens(user);
                      // Only a login reply lists the accounts; a refresh returns just the two
                      // tokens.
                      tokens.erase("accounts");
                      body = Envelope(tokens);
                      return {0, "", ""};
                  });
        });
        // Sets `user` only when it returns true. The routes below capture it by value, since this
        // local is gone once Install returns.
        auto authorized = [this](const httplib::Request& req, int& user) -> bool {
            auto u = UserOfToken(req.get_header_value("X-API-KEY"));
            if (!u) return false;
            user = *u;
            return true;
        };
        server.Post(base + "api/configuration", [this, authorized](const httplib::Request& req,
                                                                   httplib::Response& res) {
            Serve(req, res, "api/configuration", true,
                  [this, authorized](const httplib::Request& r, const ordered_json& d, std::string& body) -> Reject {
                      int user = 0;
                      if (!authorized(r, user)) return {401, "ApiJwtException", "The access token is not valid"};
                      // CheckSigned has already made sure that "ts" is the first key, so a size of
                      // 1 means it is alone.
                      if (d.size() != 1) return {400, "ApiValidationException", "request_data must be {ts}"};
                      json segment;
                      {
                          std::lock_guard lock(mutex);
                          // A name without a segment gives an empty object, and the reply then
                          // falls back to empty configs and the abTest with id 0.
                          auto a = assignment.find(user);
                          const std::string name = a != assignment.end() ? a->second : "default";
                          segment = segments.contains(name) ? segments[name] : json::object();
                      }
                      json data = {{"configs", segment.value("configs", json::object())},
                                   {"user", {{"id", user}}},
                                   {"abTest", segment.value("abTest", json{{"id", 0}, {"segmentTitle", "default"}})}};
                      body = Envelope(data);
                      return {0, "", ""};
                  });
        });
        server.Post(base + "api/event/log", [this, authorized](const httplib::Request& req, httplib::Response& res) {
            Serve(req, res, "api/event/log", true,
                  [this, authorized](const httplib::Request& r, const ordered_json& d, std::string& body) -> Reject {
                      int user = 0;
                      if (!authorized(r, user)) return {401, "ApiJwtException", "The access token is not valid"};
                      auto list = d.find("events");
                      if (list == d.end() || !list->is_array())
                          return {400, "ApiValidationException", "events must be an array"};
                      static const std::vector<std::string> fields = {"bundle_id",   "platform",     "event_time",
                                                                      "user_id",     "appsflyer_id", "event_name",
                                                                      "event_value", "app_version"};
                      // The whole batch is checked before anything is stored, so one bad event
                      // leaves neither `events` nor the log file with part of a batch.
                      for (const auto& e : *list) {
                          std::vector<std::string> got;
                          if (e.is_object())
                              for (auto it = e.begin(); it != e.end(); ++it) got.push_back(it.key());
                          // An entry that is not an object leaves `got` empty and fails here,
                          // which keeps the lookups below to objects with exactly these keys.
                          if (got != fields)
                              return {400, "ApiValidationException", "An event's fields are not in order"};
                          for (const auto& f : fields)
                              if (!e[f].is_string()) return {400, "ApiValidationException", "Event fields are texts"};
                          const std::string value = e["event_value"].get<std::string>();
                          // An empty event_value is accepted. Otherwise it must be a JSON object,
                          // itself written as text, with text values only: {"level":"3"} passes
                          // and {"level":3} is refused.
                          if (!value.empty()) {
                              json v = json::parse(value, nullptr, false);
                              if (!v.is_object())
                                  return {400, "ApiValidationException", "event_value is not an object"};
                              for (const auto& [k, x] : v.items())
                                  if (!x.is_string())
                                      return {400, "ApiValidationException", "event_value holds a non-text value"};
                          }
                      }
                      // Held for the whole loop, so batches from parallel requests don't mix in
                      // memory or in the file. The file is opened for appending and gets one JSON
                      // object per line.
                      std::lock_guard lock(mutex);
                      std::ofstream out;
                      if (options.eventLogFile) out.open(*options.eventLogFile, std::ios::app);
                      for (const auto& e : *list) {
                          events.push_back(json(e));
                          if (out) out << json(e).dump() << '\n';
                      }
                      body = Envelope(json::object());
                      return {0, "", ""};
                  });
        });
        server.Post(base + "api/gdpr/create", [this, authorized](const httplib::Request& req, httplib::Response& res) {
            Serve(req, res, "api/gdpr/create", true,
                  [this, authorized](const httplib::Request& r, const ordered_json& d, std::string& body) -> Reject {
                      int user = 0;
                      if (!authorized(r, user)) return {401, "ApiJwtException", "The access token is not valid"};
                      if (d.value("type", std::string()) != "delete")
                          return {400, "ApiValidationException", "type must be \"delete\""};
                      int status = 0;
                      {
                          // Locked because SetGdprStatus can change the value while the server
                          // runs.
                          std::lock_guard lock(mutex);
                          status = options.gdprStatus;
                      }
                      body = Envelope(json{{"gdprStatus", status}});
                      return {0, "", ""};
                  });
        });
        server.Post(base + options.floorRoute, [this, authorized](const httplib::Request& req, httplib::Response& res) {
            Serve(req, res, options.floorRoute, true,
                  [this, authorized](const httplib::Request& r, const ordered_json& d, std::string& body) -> Reject {
                      int user = 0;
                      if (!authorized(r, user)) return {401, "ApiJwtException", "The access token is not valid"};
                      static const std::vector<std::string> fields = {
                          "ts",          "revenue",          "adSource",      "advertisementType",
                          "requestType", "impressionNumber", "impressionTry", "adUnitId"};
                      std::vector<std::string> got;
                      for (auto it = d.begin(); it != d.end(); ++it) got.push_back(it.key());
                      // As with the login, exact keys in exact order, which the lookups below
                      // depend on.
                      if (got != fields)
                          return {400, "ApiValidationException", "The floor request's fields are not in order"};
                      for (const char* text : {"revenue", "adSource", "advertisementType", "requestType", "adUnitId"})
                          if (!d[text].is_string())
                              return {400, "ApiValidationException", "The floor request's texts are not texts"};
                      if (!d["impressionNumber"].is_number_integer() || !d["impressionTry"].is_number_integer())
                          return {400, "ApiValidationException", "impressionNumber and impressionTry are integers"};
                      const std::string type = d["advertisementType"].get<std::string>();
                      if (type != "interstitial" && type != "rewarded")
                          return {400, "ApiValidationException", "advertisementType is interstitial or rewarded"};
                      std::string floor;
                      int id = 0;
                      {
                          std::lock_guard lock(mutex);
                          floor = options.adFloor;
                          // Counts only requests that passed the checks, so the first accepted one
                          // is answered with "r-1" and the next with "r-2".
                          id = ++floorRequests;
                      }
                      body = Envelope(json{{"adFloor", floor}, {"requestId", "r-" + std::to_string(id)}});
                      return {0, "", ""};
                  });
        });
        server.Get(base + "api/health", [this](const httplib::Request& req, httplib::Response& res) {
            int delay = 0;
            {
                // The delay is copied under the lock and waited out without it, or the other
                // routes and the setters would stand still meanwhile.
                std::lock_guard lock(mutex);
                delay = options.healthDelayMs;
            }
            // Runs ahead of Serve, so it adds to a scripted delay, and the request isn't journaled
            // until it is over.
            for (int waited = 0; waited < delay && !stopping; waited += 5)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            Serve(req, res, "api/health", false,
                  [](const httplib::Request& r, const ordered_json&, std::string& body) -> Reject {
                      // This route is unsigned and CheckSigned doesn't run, so the numeric ts is
                      // checked here, in the query.
                      if (!IsDigits(r.get_param_value("ts")) || !r.body.empty())
                          return {400, "ApiValidationException", "health takes a numeric ts and no body"};
                      body = Envelope(json::object());
                      return {0, "", ""};
                  });
        });
        // Bypasses Serve and the base path: no fault can be scripted for it and it leaves no
        // journal entry.
        server.Get("/ping",
                   [](const httplib::Request&, httplib::Response& res) { res.set_content("pong", "text/plain"); });
    }
};

// The options have to be in place first, since LoadConfigFile reads the file path from them and
// Install builds the route paths from them.
LocalBackend::LocalBackend(Options options) : impl_(std::make_unique<Impl>()) {
    impl_->options = std::move(options);
    impl_->LoadConfigFile();
    impl_->Install();
}

LocalBackend::~LocalBackend() { Stop(); }

// Binds on the calling thread, so that a port that can't be had is reported as false and Port() is
// known on return. Port 0 asks for a free one.
bool LocalBackend::Start() {
    auto& i = *impl_;
    if (i.options.port == 0) {
        i.port = i.server.bind_to_any_port(i.options.host.c_str());
        if (i.port <= 0) return false;
    } else {
        if (!i.server.bind_to_port(i.options.host.c_str(), i.options.port)) return false;
        i.port = i.options.port;
    }
    // The captured reference is to the Impl object, not to the local name, so it stays valid after
    // Start returns; the destructor joins the thread before Impl goes.
    i.thread = std::thread([&i] { i.server.listen_after_bind(); });
    // A stop before the listen loop runs would be lost: wait until it does.
    for (int waited = 0; !i.server.is_running() && waited < 5000; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // False if the loop still isn't running after 5000 waits of at least 1 ms each.
    return i.server.is_running();
}

void LocalBackend::Stop() {
    // Set before the join, because the server waits for its handlers and one held in a delay or a
    // black hole leaves its loop only on this flag. A second call, or one without a Start, finds
    // nothing to join.
    impl_->stopping = true;
    impl_->server.stop();
    if (impl_->thread.joinable()) impl_->thread.join();
}

// 0 until Start has bound a port.
int LocalBackend::Port() const { return impl_->port; }
std::string LocalBackend::Url() const { return "http://" + impl_->options.host + ":" + std::to_string(impl_->port); }

// `route` is the short name without the game end point, such as "api/configuration"; another
// spelling is stored but matches no request.
void LocalBackend::PushFault(const std::string& route, Fault fault) {
    std::lock_guard lock(impl_->mutex);
    impl_->faults[route].push_back(fault);
}

// nullopt removes the standing fault. Faults queued for the route are left as they are and still
// go first.
void LocalBackend::SetStandingFault(const std::string& route, std::optional<Fault> fault) {
    std::lock_guard lock(impl_->mutex);
    if (fault)
        impl_->standing[route] = *fault;
    else
        impl_->standing.erase(route);
}

// The next authorized request gets a 401 while refresh tokens stay valid, which puts a client on
// its refresh path.
void LocalBackend::ExpireAllAccessTokens() {
    std::lock_guard lock(impl_->mutex);
    impl_->access.clear();
}

// Replaces the whole segment. It must be a JSON object, because the configuration route calls
// value() on it.
void LocalBackend::SetSegment(const std::string& name, nlohmann::json segment) {
    std::lock_guard lock(impl_->mutex);
    impl_->segments[name] = std::move(segment);
}

// The user need not have logged in yet, and the segment need not exist yet: both are looked up at
// the next configuration request.
void LocalBackend::AssignUser(int userId, const std::string& segment) {
    std::lock_guard lock(impl_->mutex);
    impl_->assignment[userId] = segment;
}

void LocalBackend::SetGdprStatus(int status) {
    std::lock_guard lock(impl_->mutex);
    impl_->options.gdprStatus = status;
}

// Applies to health requests that arrive later; one already waiting keeps the delay it copied.
void LocalBackend::SetHealthDelayMs(int ms) {
    std::lock_guard lock(impl_->mutex);
    impl_->options.healthDelayMs = ms;
}

void LocalBackend::SetAdFloor(const std::string& adFloor) {
    std::lock_guard lock(impl_->mutex);
    impl_->options.adFloor = adFloor;
}

// Returns a copy, so the caller can walk through it while handlers go on adding entries.
std::vector<Exchange> LocalBackend::Journal() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->journal;
}

std::vector<Exchange> LocalBackend::JournalOf(const std::string& route) const {
    std::lock_guard lock(impl_->mutex);
    std::vector<Exchange> out;
    for (const auto& e : impl_->journal)
        if (e.path == route) out.push_back(e);
    return out;
}

// Holds the accepted events in order of arrival, with each one's keys sorted by the conversion to
// plain json.
std::vector<nlohmann::json> LocalBackend::Events() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->events;
}

// Counts distinct installation tokens, so repeated logins from one installation add nothing.
int LocalBackend::Users() const {
    std::lock_guard lock(impl_->mutex);
    return static_cast<int>(impl_->usersByInstallation.size());
}

// Null until a login has passed its checks; a refused one leaves the earlier value.
nlohmann::json LocalBackend::LastLoginData() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->lastLogin;
}

}  // namespace tessaline::tools::local_backend
