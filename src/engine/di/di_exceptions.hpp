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

// Bindings that cannot all stand, found at Container::Start: a contract bound twice in one container, an
// override that replaces nothing, two overrides of one contract. The message names each contract and the
// installers involved, one line per contract.
class BindingConflictException : public InvalidOperationException {
public:
    using InvalidOperationException::InvalidOperationException;
    const char* TypeName() const noexcept override { return "tessaline.engine.di.BindingConflictException"; }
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
