#pragma once
// Errors raised by the container.
#include <string>

#include "engine/core/exceptions.hpp"

namespace tessaline::engine::di {

// A request the container cannot serve: no binding, several bindings for one instance, a circular dependency.
// The message names the type and the resolution path ("A -> B -> C").
class ResolveException : public InvalidOperationException {
public:
    using InvalidOperationException::InvalidOperationException;
    const char* TypeName() const noexcept override { return "tessaline.engine.di.ResolveException"; }
};

// A failed container assertion; the message is "Assert hit! " followed by the asserted text.
class AssertException : public Exception {
public:
    explicit AssertException(const std::string& message) : Exception("Assert hit! " + message) {}
    const char* TypeName() const noexcept override { return "tessaline.engine.di.AssertException"; }
};

// Throws AssertException when the condition is false.
inline void Assert(bool condition, const std::string& message) {
    if (!condition) throw AssertException(message);
}

}  // namespace tessaline::engine::di
