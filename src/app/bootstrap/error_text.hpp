#pragma once
#include <exception>
#include <string>

#include "engine/core/exceptions.hpp"

namespace tessaline::app::bootstrap {

// "<type>: <message>" of the error being handled (inside a catch block).
inline std::string CurrentErrorText() {
    try {
        throw;
    } catch (const std::exception& e) {
        return engine::DescribeException(e);
    } catch (...) {
        return "unknown error";
    }
}

}  // namespace tessaline::app::bootstrap
