/*
 * Turns an exception and its chain of nested causes into one text. Each level adds its type name
 * and what(), then recursion places the inner error between the marker lines. The exception_ptr
 * overload rethrows to reach the object and passes it to the reference overload.
 */
#include "foundation/logging/exception_text.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/core/exceptions.hpp"

namespace tessaline::foundation::logging {

namespace {

std::string TypeNameOf(const std::exception& e) {
    if (auto* ours = dynamic_cast<const engine::Exception*>(&e)) return ours->TypeName();
    // typeid on a polymorphic reference yields the dynamic type, so a std::runtime_error passed as
    // std::exception keeps its own name.
    const char* mangled = typeid(e).name();
    int status = 0;
    // __cxa_demangle allocates with malloc, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = (status == 0 && demangled) ? demangled.get() : mangled;
    std::string out;
    out.reserve(name.size());
    for (size_t i = 0; i < name.size(); ++i) {
        // "std::runtime_error" becomes "std.runtime_error"; a single colon is copied unchanged.
        if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            out += '.';
            ++i;
        } else {
            out += name[i];
        }
    }
    return out;
}

}  // namespace

std::string ExceptionText(const std::exception& e) {
    std::string text = TypeNameOf(e);
    text += ": ";
    text += e.what();
    try {
        // Does nothing when no exception is nested, which ends the recursion.
        std::rethrow_if_nested(e);
    } catch (const std::exception& inner) {
        text += "\n ---> ";
        text += ExceptionText(inner);
        text += "\n   --- End of inner exception stack trace ---";
    } catch (...) {
        text += "\n ---> unknown error\n   --- End of inner exception stack trace ---";
    }
    return text;
}

std::string ExceptionText(const std::exception_ptr& e) {
    if (!e) return {};
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return ExceptionText(ex);
    } catch (...) {
        return "unknown error";
    }
}

}  // namespace tessaline::foundation::logging
