#pragma once
// The error kinds programming errors are thrown as. Each carries a stable type name so logs can render
// "TypeName: message" and nest inner errors (std::nested_exception) as " ---> ".
#include <stdexcept>
#include <string>

namespace tessaline::engine {

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    virtual const char* TypeName() const noexcept { return "System.Exception"; }
    std::string Message() const { return what(); }
};

#define TESSALINE_EXCEPTION(NAME, BASE, TYPE_TEXT)                           \
    class NAME : public BASE {                                               \
    public:                                                                  \
        using BASE::BASE;                                                    \
        const char* TypeName() const noexcept override { return TYPE_TEXT; } \
    }

TESSALINE_EXCEPTION(ArgumentException, Exception, "System.ArgumentException");
TESSALINE_EXCEPTION(ArgumentNullException, ArgumentException, "System.ArgumentNullException");
TESSALINE_EXCEPTION(ArgumentOutOfRangeException, ArgumentException, "System.ArgumentOutOfRangeException");
TESSALINE_EXCEPTION(InvalidOperationException, Exception, "System.InvalidOperationException");
TESSALINE_EXCEPTION(InvalidCastException, Exception, "System.InvalidCastException");
TESSALINE_EXCEPTION(FormatException, Exception, "System.FormatException");
TESSALINE_EXCEPTION(NotImplementedException, Exception, "System.NotImplementedException");
TESSALINE_EXCEPTION(KeyNotFoundException, Exception, "System.Collections.Generic.KeyNotFoundException");
TESSALINE_EXCEPTION(OperationCanceledException, InvalidOperationException, "System.OperationCanceledException");

// Renders an error the way logs show it: "Type: message", inner errors after " ---> ".
std::string DescribeException(const std::exception& e);
std::string DescribeException(std::exception_ptr e);

}  // namespace tessaline::engine
