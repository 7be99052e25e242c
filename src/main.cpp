// The tessaline executable: parses the options and runs the game in a window or headless.
#include <CLI/CLI.hpp>
#include <chrono>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "app/bootstrap/run_game.hpp"
#include "composition/autoplay.hpp"
#include "composition/drivers.hpp"
#include "composition/field_screenshot_driver.hpp"
#include "composition/project_context.hpp"
#include "engine/loop/sdl_event_source.hpp"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

// Turns the command line into GameOptions and hands them to RunGame, whose result is the exit
// status. Signal handling and heap tuning come first, then the options are declared and parsed,
// and only after that are the combinations checked and the driver and event source chosen. A parse
// error, or a --daily that cannot be used, ends the process before the game starts.
int main(int argc, char** argv) {
    using namespace tessaline;
    // Before anything else: a termination request during the start quits the run instead of killing it.
    app::bootstrap::StopSignals stopSignals;
#if defined(__GLIBC__)
    // Freed heap stays with the process and the heap grows in large steps: a level change otherwise pays page
    // faults, in one frame, for the memory the screen it replaces gave back.
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    // 32 << 20 is 33,554,432 bytes: each growth of the heap asks for 32 MiB more than is needed at
    // that moment. The trim threshold above is 256 MiB.
    mallopt(M_TOP_PAD, 32 << 20);
#endif
    app::bootstrap::GameOptions options;
    // Taken before the parsing, so the time spent on the options counts in whatever is measured
    // from it.
    options.processStart = std::chrono::steady_clock::now();

    CLI::App cli{"Tessaline, a word-association puzzle game"};
    cli.add_flag("--headless", options.headless, "Run without a window (fixed 1/60 s frames, as fast as possible)");
    cli.add_option("--data-dir", options.dataDir, "Persistent data folder");
    cli.add_option("--frames", options.frames, "Stop after N frames");
    cli.add_option("--log-level", options.logLevel,
                   "trace, debug, info, warning, error, critical, off (default: Current.log takes every level, "
                   "the console info and above)");
    cli.add_flag("--debug-tools", options.debugTools,
                 "Switch the debug tools on (the level auto-tester's button); always on in a debug build");
    cli.add_option("--content", options.contentRoot, "Content folder (default: the source tree's content/)");
    cli.add_flag("--stats", options.stats, "Print start-up and frame figures");
    cli.add_option("--screenshot", options.screenshot, "Headless: write the last frame to this PNG file");
    cli.add_option("--backend", options.backendUrl,
                   "Backend server URL (default: content/platform/backend.json; plain http only to a loopback "
                   "address); the signing secret comes from TESSALINE_BACKEND_SECRET");
    cli.add_option("--now", options.now,
                   "Debug tools: the game's clock starts at this ISO 8601 instant (no offset: local in the zone)");
    cli.add_option("--time-zone", options.timeZone, "Debug tools: the game's clock runs in this IANA time zone");
    // CLI11 keeps references to these locals and fills them during the parse, so they must outlive
    // it and hold their defaults until then.
    bool autoplay = false;
    int levels = 1;
    cli.add_flag("--autoplay", autoplay, "Play levels with no player and print a line per level");
    cli.add_option("--levels", levels, "Autoplay: how many levels")->check(CLI::PositiveNumber);
    std::string daily;
    cli.add_option("--daily", daily,
                   "Autoplay, debug tools: play this day (YYYY-MM-DD) of the daily challenge through the calendar");
    // -1 means that the option was not given. The check refuses negative values, so the command
    // line cannot produce it, while 0 remains a usable index.
    int level = -1;
    cli.add_option("--level", level, "Debug, with --screenshot: lay out the field of this level index")
        ->check(CLI::NonNegativeNumber);
    // The macro returns from main by itself on a parse error and also after --help.
    CLI11_PARSE(cli, argc, argv);

    options.context = composition::ProjectContext::Create;
    std::optional<platform::time::DateTime> dailyDate;
    if (!daily.empty()) {
        dailyDate = composition::ParseDailyDate(daily);
        // An unreadable date is reported first, even if --autoplay is missing too; a good date
        // without --autoplay gets the other message. Both exit with 2.
        if (!dailyDate || !autoplay) {
            std::cerr << (dailyDate ? "--daily needs --autoplay\n" : "--daily takes a date as YYYY-MM-DD\n");
            return 2;
        }
    }
    if (autoplay) options.driver = composition::AutoplayDriver(levels, std::cout, options.frames, dailyDate);
    // Comes after the autoplay line and wins over it: --autoplay --level 0 runs the screenshot
    // driver.
    if (level >= 0) options.driver = composition::FieldScreenshotDriver(level, options.contentRoot);

    if (!options.headless) options.eventSource = std::make_shared<engine::loop::SdlEventSource>();
    return app::bootstrap::RunGame(options);
}
