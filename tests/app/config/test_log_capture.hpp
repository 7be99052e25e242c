#pragma once

// Captures what the log manager's loggers (and the spdlog default logger it routes) write while a test runs.
// The first capture restarts the log manager once with a console that records while a capture is alive and
// passes every entry on to the process console.

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <unistd.h>

#include "foundation/logging/console_log_sink.hpp"
#include "foundation/logging/log_manager.hpp"

namespace tessaline::tests {

class TeeConsole : public foundation::logging::IConsole {
public:
    void Info(std::string_view text) override { Add("info", text), _out.Info(text); }
    void Warning(std::string_view text) override { Add("warning", text), _out.Warning(text); }
    void Error(std::string_view text) override { Add("error", text), _out.Error(text); }
    void Exception(std::string_view text) override { Add("exception", text), _out.Exception(text); }

    void Start() {
        std::lock_guard lock(_mutex);
        _lines.clear();
        _recording = true;
    }
    void Stop() {
        std::lock_guard lock(_mutex);
        _recording = false;
    }
    std::vector<std::string> Lines() const {
        std::lock_guard lock(_mutex);
        return _lines;
    }

    static std::shared_ptr<TeeConsole> Installed() {
        static std::shared_ptr<TeeConsole> console = [] {
            auto c = std::make_shared<TeeConsole>();
            auto dir = std::filesystem::temp_directory_path() / ("tessaline-logcapture-" + std::to_string(getpid()));
            std::filesystem::create_directories(dir);
            foundation::logging::LoggerFactoryOptions options;
            options.console = c;
            foundation::logging::LogManager::Close();
            foundation::logging::LogManager::Initialize(dir, options);
            return c;
        }();
        return console;
    }

private:
    void Add(const char* level, std::string_view text) {
        std::lock_guard lock(_mutex);
        if (_recording) _lines.push_back(std::string(level) + " " + std::string(text));
    }
    mutable std::mutex _mutex;
    std::vector<std::string> _lines;
    bool _recording = false;
    foundation::logging::StdoutConsole _out;
};

class LogCapture {
public:
    LogCapture() : _console(TeeConsole::Installed()) { _console->Start(); }
    ~LogCapture() { _console->Stop(); }
    std::vector<std::string> Lines() const { return _console->Lines(); }
    // Lines at the given level ("warning", "error", ...) that contain the text.
    int Count(const std::string& level, const std::string& text = {}) const {
        int n = 0;
        for (const auto& line : Lines())
            if (line.rfind(level + " ", 0) == 0 && line.find(text) != std::string::npos) ++n;
        return n;
    }

private:
    std::shared_ptr<TeeConsole> _console;
};

}  // namespace tessaline::tests
