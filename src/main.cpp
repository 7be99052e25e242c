#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    CLI::App cli{"Tessaline, a word-association puzzle game"};
    bool headless = false;
    std::string dataDir;
    int frames = -1;
    std::string logLevel = "info";
    cli.add_flag("--headless", headless, "Run without a window");
    cli.add_option("--data-dir", dataDir, "Persistent data folder");
    cli.add_option("--frames", frames, "Stop after N frames");
    cli.add_option("--log-level", logLevel, "trace, debug, info, warning, error, critical, off");
    CLI11_PARSE(cli, argc, argv);
    return 0;
}
