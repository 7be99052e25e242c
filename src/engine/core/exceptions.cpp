/*
 * Renders an exception and its nested causes as one line, outermost first, by recursing through
 * each nested level.
 */
#include "engine/core/exceptions.hpp"

namespace tessaline::engine {

namespace {
std::string DescribeOne(const std::exception& e) {
    if (auto* ex = dynamic_cast<const Exception*>(&e)) return std::string(ex->TypeName()) + ": " + ex->what();
    return std::string("System.Exception: ") + e.what();
}
}  // namespace

std::string DescribeException(const std::exception& e) {
    std::string text = DescribeOne(e);
    try {
        // Does nothing when e carries no nested exception, which ends the recursion.
        std::rethrow_if_nested(e);
    } catch (const std::exception& inner) {
        text += " ---> " + DescribeException(inner);
    } catch (...) {
        text += " ---> unknown error";
    }
    return text;
}

std::string DescribeException(std::exception_ptr e) {
    if (!e) return "";
    try {
        // Rethrowing is how the pointer's exception becomes a typed reference that the other
        // overload can take.
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return DescribeException(ex);
    } catch (...) {
        return "unknown error";
    }
}

}  // namespace tessaline::engine
