#pragma once
// The text of an error as logs show it:
//   "<full type name>: <message>"
//   then, for an inner error (std::nested_exception), "\n ---> <inner text>\n   --- End of inner exception
//   stack trace ---".
// Errors of our kinds (engine::Exception) carry their stable type name; others use their demangled C++ type name.
#include <exception>
#include <string>

namespace tessaline::foundation::logging {

std::string ExceptionText(const std::exception& e);
// Empty text for an empty pointer; "unknown error" for a thrown value that is not a std::exception.
std::string ExceptionText(const std::exception_ptr& e);

}  // namespace tessaline::foundation::logging
