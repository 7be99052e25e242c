#pragma once
// Facts of the running build.
#include <string>

#ifndef TESSALINE_APP_VERSION
#define TESSALINE_APP_VERSION "1.0.0"
#endif

namespace tessaline::engine {

// The application's version text ("1.0.0"); a build may set it with the TESSALINE_APP_VERSION definition.
inline std::string ApplicationVersion() {
    return TESSALINE_APP_VERSION;
}

}  // namespace tessaline::engine
