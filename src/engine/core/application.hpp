#pragma once
// Facts of the running build.
#include <string>

namespace tessaline::engine {

// The application's version text; a build sets it with the TESSALINE_VERSION definition ("0.1.0" without).
inline std::string ApplicationVersion() {
#ifdef TESSALINE_VERSION
    return TESSALINE_VERSION;
#else
    return "0.1.0";
#endif
}

}  // namespace tessaline::engine
