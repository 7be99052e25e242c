#pragma once
// Records what the default spdlog logger writes while alive (for code below the log manager), then restores it.
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <memory>
#include <sstream>
#include <string>

namespace tessaline::testing {

class SpdlogCapture {
public:
    SpdlogCapture() : previous_(spdlog::default_logger()) {
        auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(out_);
        sink->set_pattern("%l %v");
        spdlog::set_default_logger(std::make_shared<spdlog::logger>("capture", sink));
    }
    ~SpdlogCapture() { spdlog::set_default_logger(previous_); }
    SpdlogCapture(const SpdlogCapture&) = delete;
    SpdlogCapture& operator=(const SpdlogCapture&) = delete;

    std::string Text() const { return out_.str(); }
    // True when one line holds every one of the parts.
    template <class... Parts>
    bool HasLine(const Parts&... parts) const {
        std::istringstream lines(out_.str());
        for (std::string line; std::getline(lines, line);)
            if ((... && (line.find(parts) != std::string::npos))) return true;
        return false;
    }

private:
    std::ostringstream out_;
    std::shared_ptr<spdlog::logger> previous_;
};

}  // namespace tessaline::testing
