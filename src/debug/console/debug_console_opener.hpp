#pragma once
// DebugConsoleOpener: the testers' way into the debug console, a small "Debug" button in the bottom-left corner of
// the UI root, on a layer of its own above every screen and the banner strip, below the full-screen ads.
// Without a UI root (a composition without a window) there is no button and Open answers false. Bound only with the
// debug tools on. Main thread.
#include <memory>

#include "engine/di/deps.hpp"
#include "engine/di/disposable.hpp"
#include "engine/di/initializable.hpp"
#include "engine/scene/object_ptr.hpp"
#include "engine/scene/object_template.hpp"
#include "engine/scene/scene_object.hpp"
#include "foundation/ui_core/i_ui_service.hpp"

namespace tessaline::debug {

class DebugConsoleScreen;

class DebugConsoleOpener : public engine::di::IInitializable, public engine::di::IDisposable {
public:
    static constexpr const char* kButtonName = "DebugConsoleButton";
    static constexpr int kSortingOrder = 450;

    // A composition without a window has no UI service.
    using Dependencies = engine::di::Deps<engine::di::Optional<foundation::ui_core::IUiService>>;
    explicit DebugConsoleOpener(std::shared_ptr<foundation::ui_core::IUiService> uiService);
    ~DebugConsoleOpener() override;

    // Places the button.
    void Initialize() override;
    void Dispose() override;

    // Shows the console (a shown one stays as it is); false without a UI root.
    bool Open();
    bool IsOpen() const;
    // The shown console, or null.
    DebugConsoleScreen* Console() const;
    engine::scene::SceneObject* Button() const { return _button.Get(); }

private:
    engine::scene::SceneObject* Root() const;

    std::shared_ptr<foundation::ui_core::IUiService> _uiService;
    std::shared_ptr<const engine::scene::ObjectTemplate> _prototype;
    engine::scene::ObjectPtr<engine::scene::SceneObject> _button;
};

}  // namespace tessaline::debug
