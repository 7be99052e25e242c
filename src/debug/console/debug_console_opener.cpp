/*
 * Places a button on the UI root canvas and, when it is pressed, shows the console screen through
 * the UI service. Root decides whether anything can happen: with no service or no canvas,
 * Initialize and Open both do nothing. The screen's template is made at the first Open and reused
 * afterwards.
 */
#include "debug/console/debug_console_opener.hpp"

#include "debug/console/debug_console_screen.hpp"
#include "engine/scene/scene.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "screens/controls/ui_build.hpp"

namespace tessaline::debug {

using namespace screens::ui_build;
using engine::scene::SceneObject;

DebugConsoleOpener::DebugConsoleOpener(std::shared_ptr<foundation::ui_core::IUiService> uiService)
    : _uiService(std::move(uiService)) {}

DebugConsoleOpener::~DebugConsoleOpener() { Dispose(); }

SceneObject* DebugConsoleOpener::Root() const {
    auto* canvas = _uiService ? _uiService->UIRootCanvas() : nullptr;
    return canvas ? &canvas->GetSceneObject() : nullptr;
}

void DebugConsoleOpener::Initialize() {
    auto* root = Root();
    // A repeated Initialize keeps the existing button.
    if (!root || _button) return;
    auto& button = root->GetScene().CreateObject(kButtonName, root);
    auto& rect = button.GetTransform();
    // In the bottom-left corner, beside the level auto-tester's button and below the menu's hint line.
    rect.SetAnchors({0, 0}, {0, 0});
    rect.SetPivot({0, 0});
    rect.SetSizeDelta({84, 56});
    rect.SetAnchoredPosition({92, 16});
    // A canvas of its own lets the button sort apart from the root canvas it hangs under.
    auto& layer = button.AddComponent<engine::ui::Canvas>();
    layer.overrideSorting = true;
    layer.sortingOrder = kSortingOrder;
    AddButton(button, "Debug", Hex("#8088A066"), Hex("#E2E5EE"), 22).onClick.AddListener([this] { Open(); });
    _button = &button;
}

void DebugConsoleOpener::Dispose() {
    // The button may already have gone with the UI root, so it is checked before being destroyed.
    // This also makes a second Dispose harmless, as the destructor calls it again.
    if (auto* b = _button.Get(); b && !b->IsDestroyed()) b->Destroy();
    _button = nullptr;
}

bool DebugConsoleOpener::Open() {
    if (!Root()) return false;
    if (!_prototype) _prototype = DebugConsoleScreen::Prototype();
    if (!_prototype) return false;
    // Root() was not null, which proves _uiService is set.
    _uiService->ShowScreenByPrototype<DebugConsoleScreen>(*_prototype, true);
    return true;
}

bool DebugConsoleOpener::IsOpen() const { return Console() != nullptr; }

DebugConsoleScreen* DebugConsoleOpener::Console() const {
    if (!_uiService) return nullptr;
    const auto& shown = _uiService->ShownScreens();
    auto it = shown.find(typeid(DebugConsoleScreen));
    return it == shown.end() ? nullptr : dynamic_cast<DebugConsoleScreen*>(it->second.Get());
}

}  // namespace tessaline::debug
