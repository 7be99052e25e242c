#pragma once
// DebugConsoleScreen: the debug console on the game's own UI, a screen of the screen service made from a prototype
// built here (no content file). It lists the console's actions by name, two columns in registration order, over a
// dark backdrop; a tap runs that action and the status line says which one ran. It stays until its close button
// is tapped or the screens are hidden. Like every screen it covers the play field while shown, and it opens above
// the popups; the full-screen ads and the mediation debugger draw above it. Main thread.
#include <memory>
#include <string>

#include "debug/console/debug_console.hpp"
#include "engine/di/deps.hpp"
#include "engine/scene/object_template.hpp"
#include "foundation/ui_core/i_ui_service.hpp"
#include "foundation/ui_core/ui_screen.hpp"

namespace tessaline::debug {

class DebugConsoleScreen final : public foundation::ui_core::UIScreen {
public:
    static constexpr const char* kName = "DebugConsoleScreen";
    static constexpr const char* kCloseName = "closeButton";
    static constexpr const char* kStatusName = "status";
    static constexpr const char* kHint = "Pick an action";
    static constexpr int kColumns = 2;

    using Dependencies = engine::di::Deps<foundation::ui_core::IUiService, DebugConsole>;
    void Inject(std::shared_ptr<foundation::ui_core::IUiService> uiService, std::shared_ptr<DebugConsole> console);

    bool OpensAboveDialogs() const override { return true; }

    // The screen's template: a stretched object with this component.
    static std::shared_ptr<const engine::scene::ObjectTemplate> Prototype();

    // Runs the action at that index of the console, as its button does.
    void RunAction(std::size_t index);
    // The last action run, or the hint before any.
    const std::string& Status() const { return _status; }

protected:
    void OnShow() override;

private:
    void Build();

    std::shared_ptr<DebugConsole> _console;
    std::string _status = kHint;
    bool _built = false;
};

}  // namespace tessaline::debug
