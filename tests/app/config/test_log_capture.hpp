#pragma once

// Captures what the default logger writes while a test runs.

#include <memory>
#include <string>
#include <vector>

#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

namespace tessaline::tests {

class LogCapture {
public:
    LogCapture() : _sink(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(256)) {
        _sink->set_pattern("%l %v");
        spdlog::default_logger()->sinks().push_back(_sink);
        _level = spdlog::default_logger()->level();
        spdlog::default_logger()->set_level(spdlog::level::trace);
    }
    ~LogCapture() {
        auto& sinks = spdlog::default_logger()->sinks();
        std::erase(sinks, _sink);
        spdlog::default_logger()->set_level(_level);
    }
    std::vector<std::string> Lines() const { return _sink->last_formatted(); }
    // Lines at the given level ("warning", "error", ...) that contain the text.
    int Count(const std::string& level, const std::string& text = {}) const {
        int n = 0;
        for (const auto& line : Lines())
            if (line.rfind(level + " ", 0) == 0 && line.find(text) != std::string::npos) ++n;
        return n;
    }

private:
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> _sink;
    spdlog::level::level_enum _level;
};

}  // namespace tessaline::tests
