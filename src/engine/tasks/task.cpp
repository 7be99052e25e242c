/*
 * Sends errors that no awaiter received to one process-wide handler, or to the log when none is
 * set, and tells cancellation from other errors.
 */
#include "engine/tasks/task.hpp"

#include <spdlog/spdlog.h>

namespace tessaline::engine::tasks {

namespace {
UnobservedErrorHandler& Handler() {
    static UnobservedErrorHandler handler;
    return handler;
}
}  // namespace

UnobservedErrorHandler SetUnobservedErrorHandler(UnobservedErrorHandler handler) {
    return std::exchange(Handler(), std::move(handler));
}

void ReportUnobservedError(std::exception_ptr error) noexcept {
    if (!error) return;
    try {
        if (auto& handler = Handler()) {
            handler(error);
            return;
        }
        spdlog::error("Unobserved task error: {}", DescribeException(error));
    } catch (...) {
        // The function is noexcept, so an exception escaping from here would terminate the
        // process; a failure of this last log call is therefore swallowed.
        try {
            spdlog::error("Unobserved-error handler failed: {}", DescribeException(std::current_exception()));
        } catch (...) {
        }
    }
}

bool IsCancellation(const std::exception_ptr& error) noexcept {
    if (!error) return false;
    try {
        // An exception_ptr does not expose its type, so it is rethrown and matched by the catch
        // clauses, which also accept derived types.
        std::rethrow_exception(error);
    } catch (const OperationCanceledException&) {
        return true;
    } catch (...) {
        return false;
    }
}

namespace detail {
void ThrowEmptyTask() { throw InvalidOperationException("The task is empty."); }
void ThrowNotCompleted() { throw InvalidOperationException("The task has not completed yet."); }
}  // namespace detail

}  // namespace tessaline::engine::tasks
