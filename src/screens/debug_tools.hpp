#pragma once
// Whether the debug tools are on in this run (a debug build, or the --debug-tools option): the testers'
// controls, such as the level auto-tester's corner button, the settings' level picker and the pause popup's
// level actions, exist only then.
namespace tessaline::screens {

struct DebugTools {
    bool enabled = false;
};

}  // namespace tessaline::screens
