/*
 * Routes each parse message to the calling thread's innermost collector, or straight to the log
 * when there is none.
 */
#include "engine/scene/parse_messages.hpp"

#include <spdlog/spdlog.h>

namespace tessaline::engine::scene {

namespace {
thread_local ParseMessages* g_collector = nullptr;

void Write(const ParseMessage& m) {
    if (m.error)
        spdlog::error("{}", m.text);
    else
        spdlog::warn("{}", m.text);
}
}  // namespace

// Collectors form a stack through previous_, so they must be destroyed in reverse order, on the
// thread that created them.
ParseMessages::ParseMessages() : previous_(g_collector) { g_collector = this; }

ParseMessages::~ParseMessages() { g_collector = previous_; }

void ParseMessages::Report(bool error, std::string text) {
    if (g_collector) {
        g_collector->messages_.push_back({error, std::move(text)});
    } else {
        Write({error, std::move(text)});
    }
}

void ParseMessages::Log(const std::vector<ParseMessage>& messages) {
    for (const auto& m : messages) Write(m);
}

}  // namespace tessaline::engine::scene
