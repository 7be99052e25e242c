#pragma once
// Sends the app to the background. Desktop: minimises the game's SDL window when one is open; otherwise
// (headless, tests) nothing.
namespace tessaline::foundation::utils {

class AppMinimizer {
public:
    static void Minimize();
};

}  // namespace tessaline::foundation::utils
