/*
 * Keeps the process-wide logging state and hands out loggers from one shared factory. Whichever
 * call first needs the factory creates it, so loggers work before Initialize, which then opens the
 * file and routes spdlog. Close disposes the factory but leaves it in the state, where the next
 * Initialize finds it disposed and builds another. Several methods copy the factory pointer under
 * the mutex and use it after release, so that slow work such as flushing does not block other
 * callers.
 */
#include "foundation/logging/log_manager.hpp"

#include <spdlog/logger.h>
#include <spdlog/spdlog.h>

#include <climits>
#include <cstdlib>
#include <mutex>

#include "engine/loop/application_notices.hpp"
#include "platform/files/data_folder.hpp"

namespace tessaline::foundation::logging {

std::string CategoryFromTypeName(std::string_view fullTypeName) {
    std::string out;
    out.reserve(fullTypeName.size());
    int depth = 0;
    // Depth tracks nested argument lists: in "a.Map<b.List<int>>.Node" it goes 1, 2, 1, 0, leaving
    // "a.Map.Node". An unmatched '>' is dropped and cannot push the depth below zero.
    for (char c : fullTypeName) {
        if (c == '<') {
            ++depth;
        } else if (c == '>') {
            if (depth > 0) --depth;
        } else if (depth == 0) {
            out += c;
        }
    }
    return out;
}

namespace {

spdlog::level::level_enum ToSpdlog(LogLevel level) {
    switch (level) {
        case LogLevel::Trace:
            return spdlog::level::trace;
        case LogLevel::Debug:
            return spdlog::level::debug;
        case LogLevel::Information:
            return spdlog::level::info;
        case LogLevel::Warning:
            return spdlog::level::warn;
        case LogLevel::Error:
            return spdlog::level::err;
        case LogLevel::Critical:
            return spdlog::level::critical;
        case LogLevel::None:
            return spdlog::level::off;
    }
    return spdlog::level::off;
}

struct ManagerState {
    std::mutex mutex;
    std::shared_ptr<LoggerFactory> factory;
    std::shared_ptr<ILogger> global;
    std::filesystem::path pathToLogs;
    bool open = false;
    bool exitHookRegistered = false;
    bool spdlogRouted = false;
    // Holds the quit registration; the handler itself has only a weak reference to it.
    std::shared_ptr<engine::signals::Subscription> quitSubscription;
};

// Never destroyed: loggers may be used from static destructors.
ManagerState& State() {
    static ManagerState* state = new ManagerState();
    return *state;
}

// Caller holds the mutex.
std::shared_ptr<LoggerFactory> EnsureFactory(ManagerState& s, const LoggerFactoryOptions& options) {
    // The options count only for the call that creates the factory. The global logger is made in
    // the same step, so the two are set and reset together.
    if (!s.factory) {
        s.factory = std::make_shared<LoggerFactory>(options);
        s.global = s.factory->CreateLogger(LogManager::GlobalCategory);
    }
    return s.factory;
}

void RouteSpdlog(LoggerFactory& factory) {
    auto logger = std::make_shared<spdlog::logger>("", factory.MakeSpdlogSink());
    // A new spdlog logger starts at info, so without this trace and debug messages would be lost
    // before reaching the sink.
    logger->set_level(ToSpdlog(factory.MinimumLevel()));
    spdlog::set_default_logger(std::move(logger));
}

}  // namespace

void LogManager::Initialize(const std::filesystem::path& dataFolder, const LoggerFactoryOptions& options) {
    auto& s = State();
    std::shared_ptr<LoggerFactory> factory;
    {
        std::lock_guard lock(s.mutex);
        // The global logger came from the disposed factory, so both are dropped together.
        if (s.factory && s.factory->IsDisposed()) {
            s.factory.reset();
            s.global.reset();
        }
        factory = EnsureFactory(s, options);
        // A factory created by an earlier GetLogger has ignored these options, so the level is
        // applied separately.
        factory->SetMinimumLevel(options.minimumLevel);
        s.pathToLogs = dataFolder / std::string(LogsFile);
        s.open = true;
        // Registered once per process, however often Initialize runs; a Close that already
        // happened makes the exit call harmless.
        if (!s.exitHookRegistered) {
            s.exitHookRegistered = true;
            std::atexit([] { LogManager::Close(); });
        }
    }
    factory->OpenFile(s.pathToLogs);
    RouteSpdlog(*factory);
    std::lock_guard lock(s.mutex);
    s.spdlogRouted = true;
}

void LogManager::Initialize(const platform::files::DataFolder& dataFolder, const LoggerFactoryOptions& options) {
    Initialize(dataFolder.Root(), options);
}

std::shared_ptr<ILogger> LogManager::GetLogger(std::string_view categoryName) {
    auto& s = State();
    std::shared_ptr<LoggerFactory> factory;
    {
        std::lock_guard lock(s.mutex);
        factory = EnsureFactory(s, {});
    }
    return factory->CreateLogger(categoryName);
}

std::shared_ptr<ILogger> LogManager::Logger() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    EnsureFactory(s, {});
    return s.global;
}

std::filesystem::path LogManager::PathToLogs() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.pathToLogs;
}

void LogManager::SetMinimumLevel(LogLevel level) {
    auto& s = State();
    std::shared_ptr<LoggerFactory> factory;
    bool routed;
    {
        std::lock_guard lock(s.mutex);
        factory = EnsureFactory(s, {});
        routed = s.spdlogRouted;
    }
    factory->SetMinimumLevel(level);
    // spdlog filters by its own level, which must follow the factory's. Before routing, its
    // default logger is not yet ours and is left alone.
    if (routed) spdlog::default_logger()->set_level(ToSpdlog(level));
}

void LogManager::SetConsoleMinimumLevel(LogLevel level) {
    auto& s = State();
    std::shared_ptr<LoggerFactory> factory;
    {
        std::lock_guard lock(s.mutex);
        factory = EnsureFactory(s, {});
    }
    factory->SetConsoleMinimumLevel(level);
}

LogLevel LogManager::MinimumLevel() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return EnsureFactory(s, {})->MinimumLevel();
}

void LogManager::Close() {
    auto& s = State();
    std::shared_ptr<LoggerFactory> factory;
    {
        std::lock_guard lock(s.mutex);
        s.open = false;
        factory = s.factory;
    }
    // Called without the mutex because disposing waits for the file to be written, and other
    // threads may ask for loggers meanwhile. The pointer is null when nothing has used logging
    // yet.
    if (factory) factory->Dispose();
}

void LogManager::AttachToQuitNotice(engine::loop::ApplicationNotices& notices) {
    auto& s = State();
    auto holder = std::make_shared<engine::signals::Subscription>();
    // The handler needs the subscription that OnQuit is about to return, so it captures the
    // holder, filled in afterwards. The reference is weak so that the handler does not keep its
    // own subscription alive.
    std::weak_ptr<engine::signals::Subscription> weak = holder;
    *holder = notices.OnQuit(
        [weak] {
            if (auto self = weak.lock()) {
                {
                    std::lock_guard lock(State().mutex);
                    // Cleared only if it is still this registration, since a later
                    // AttachToQuitNotice may have stored another. The local self keeps the object
                    // alive for Unsubscribe, which runs after the lock is released.
                    if (State().quitSubscription == self) State().quitSubscription.reset();
                }
                self->Unsubscribe();
            }
            LogManager::Close();
        },
        INT_MAX);
    std::lock_guard lock(s.mutex);
    s.quitSubscription = std::move(holder);
}

bool LogManager::IsOpen() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.open;
}

}  // namespace tessaline::foundation::logging
