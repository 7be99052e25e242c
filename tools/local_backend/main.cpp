// The local backend for manual play: serves the game backend's protocol on a loopback address until interrupted.
#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "local_backend.hpp"

namespace {
// A handler may interrupt any instruction, so it only sets this volatile sig_atomic_t; the wait
// loop in main reads it and does the shutdown.
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }
}  // namespace

// Returns 0 after a signalled stop, 2 for a rejected host or fault and 1 when the port cannot be
// bound; parse errors return CLI11's own code.
int main(int argc, char** argv) {
    using namespace tessaline::tools::local_backend;
    Options options;
    std::vector<std::string> faults;
    std::string configFile, eventLog;
    CLI::App cli{"Tessaline local backend"};
    cli.add_option("--host", options.host, "Loopback address to bind (default 127.0.0.1)");
    cli.add_option("--port", options.port, "Port (default 8765; 0: any free port)");
    cli.add_option("--game-end-point", options.gameEndPoint, "Game end point (default \"game\")");
    cli.add_option("--token-seconds", options.accessTokenSeconds, "Access token lifetime in seconds");
    cli.add_option("--config", configFile, "Configuration per segment: {\"segments\":{...},\"users\":{...}}");
    cli.add_option("--event-log", eventLog, "File the delivered events are appended to");
    cli.add_option("--gdpr-status", options.gdprStatus, "gdprStatus answered by api/gdpr/create (0-3)");
    cli.add_option("--health-delay-ms", options.healthDelayMs, "Delay of api/health");
    cli.add_option("--floor-route", options.floorRoute, "Route of the dynamic ad floor (default api/ads/floor)");
    cli.add_option("--ad-floor", options.adFloor, "adFloor answered on the floor route (default 0.35)");
    cli.add_flag("--gzip", options.compressResponses, "Compress answers for clients that accept gzip");
    cli.add_option("--fault", faults,
                   "ROUTE=FAULT, a standing fault of a route: 401, 400, 429, 500, garbage, empty, nodata, blackhole, "
                   "delay:MS (e.g. api/event/log=500)");
    CLI11_PARSE(cli, argc, argv);
    if (options.host != "127.0.0.1" && options.host != "localhost" && options.host != "::1") {
        std::cerr << "The local backend binds loopback addresses only\n";
        return 2;
    }
    // An unset or empty variable keeps the default from Options.
    if (const char* secret = std::getenv("TESSALINE_BACKEND_SECRET"); secret && *secret) options.secret = secret;
    // The optional path stays unset when the option is absent, rather than holding an empty path.
    if (!configFile.empty()) options.configFile = configFile;
    if (!eventLog.empty()) options.eventLogFile = eventLog;
    // The backend takes its options by value, so they must be complete here; later changes to this
    // object do not reach it.
    LocalBackend backend(options);
    for (const auto& f : faults) {
        // The first '=' splits the text: "api/event/log=500" gives route "api/event/log" and fault
        // "500". Text without '=' becomes nullopt and is rejected like an unknown fault.
        auto eq = f.find('=');
        auto fault = eq == std::string::npos ? std::nullopt : ParseFault(f.substr(eq + 1));
        if (!fault) {
            std::cerr << "Unknown fault \"" << f << "\"\n";
            return 2;
        }
        // Standing faults are set before Start, so they already apply to the first request.
        backend.SetStandingFault(f.substr(0, eq), fault);
    }
    if (!backend.Start()) {
        std::cerr << "Cannot bind " << options.host << ":" << options.port << "\n";
        return 1;
    }
    // The address comes from the backend because options.port is still 0 when any free port was
    // asked for; endl flushes the line before the wait begins.
    std::cout << "Local backend on " << backend.Url() << "/" << options.gameEndPoint << std::endl;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    backend.Stop();
    return 0;
}
