#pragma once
// Whether the debug tools are on in this run (a debug build, or the --debug-tools option): the testers'
// controls, such as the level auto-tester's corner button, exist only then.
namespace tessaline::debug {

struct DebugTools {
    bool enabled = false;
};

}  // namespace tessaline::debug
