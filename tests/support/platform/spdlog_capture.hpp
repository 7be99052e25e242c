#pragma once
// Replaces spdlog's default logger (where the platform layer logs) with one that keeps "<level> <text>"
// lines, and puts the previous one back on destruction.
#include <spdlog/logger.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace tessaline::testing {

class SpdlogCapture {
public:
    SpdlogCapture() : _previous(spdlog::default_logger()) {
        auto sink = std::make_shared<spdlog::sinks::ostream_sink_st>(_out);
        sink->set_pattern("%l %v");
        auto logger = std::make_shared<spdlog::logger>("capture", sink);
        logger->set_level(spdlog::level::trace);
        spdlog::set_default_logger(std::move(logger));
    }
    ~SpdlogCapture() { spdlog::set_default_logger(_previous); }
    SpdlogCapture(const SpdlogCapture&) = delete;
    SpdlogCapture& operator=(const SpdlogCapture&) = delete;

    std::string Text() const { return _out.str(); }
    // Lines of one level ("error", "warning", "info", ...).
    std::vector<std::string> Lines(const std::string& level) const {
        std::vector<std::string> lines;
        std::istringstream in(_out.str());
        for (std::string line; std::getline(in, line);)
            if (line.rfind(level + " ", 0) == 0) lines.push_back(line);
        return lines;
    }

private:
    std::ostringstream _out;
    std::shared_ptr<spdlog::logger> _previous;
};

}  // namespace tessaline::testing
