#pragma once
// Template parsing reports its errors and warnings through ParseMessages::Report. While a collector is alive on a
// thread, what that thread reports is kept in the collector instead of logged, so a parse run off the main thread
// can have its messages logged later, in order, by the main thread.
#include <string>
#include <vector>

namespace tessaline::engine::scene {

struct ParseMessage {
    bool error = false;  // else a warning
    std::string text;
};

class ParseMessages {
public:
    // Collects on the calling thread until destroyed; with nested collectors the innermost one collects.
    ParseMessages();
    ~ParseMessages();
    ParseMessages(const ParseMessages&) = delete;
    ParseMessages& operator=(const ParseMessages&) = delete;

    std::vector<ParseMessage> Take() { return std::move(messages_); }

    // Kept by this thread's collector, else logged now.
    static void Report(bool error, std::string text);
    // Logs kept messages in their order.
    static void Log(const std::vector<ParseMessage>& messages);

private:
    ParseMessages* previous_;
    std::vector<ParseMessage> messages_;
};

}  // namespace tessaline::engine::scene
