/*
 * Builds the console's controls in code at the first show and turns taps into calls on the shared
 * DebugConsole. Prototype supplies the bare object with this component, Inject must deliver the
 * console before OnShow runs Build, and RunAction updates the status line before handing over to
 * the console.
 */
#include "debug/console/debug_console_screen.hpp"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "engine/core/type_name.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "screens/controls/ui_build.hpp"

namespace tessaline::debug {

using namespace screens::ui_build;

namespace {
constexpr float kColumnWidth = 500.0f;
constexpr float kColumnGap = 24.0f;
constexpr float kRowHeight = 110.0f;
constexpr float kRowStep = 124.0f;
// Measured from the top centre of the screen, so further rows go more negative.
constexpr float kFirstRowY = -240.0f;
}  // namespace

void DebugConsoleScreen::Inject(std::shared_ptr<foundation::ui_core::IUiService> uiService,
                                std::shared_ptr<DebugConsole> console) {
    UIScreen::Inject(std::move(uiService));
    _console = std::move(console);
}

std::shared_ptr<const engine::scene::ObjectTemplate> DebugConsoleScreen::Prototype() {
    // Anchors on opposite corners with zero offsets make the object fill its parent.
    const nlohmann::json stretched = {
        {"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"offsetMin", {0, 0}}, {"offsetMax", {0, 0}}};
    const nlohmann::json prototype = {
        {"name", kName},
        {"rect", stretched},
        {"components",
         {{{"type", "CanvasGroup"}}, {{"type", engine::FullTypeName<DebugConsoleScreen>()}, {"fadeDuration", 0.15}}}}};
    return engine::scene::ObjectTemplate::Parse(prototype, kName);
}

// The controls are built once and kept, so an action must be registered before the first show to
// get a button.
void DebugConsoleScreen::OnShow() {
    if (!_built) Build();
}

void DebugConsoleScreen::Build() {
    _built = true;
    auto& panel = GetSceneObject();
    // The backdrop is a control, so a press on it starts nothing beneath.
    auto& backdrop = Stretched(panel, "backdrop");
    AddImage(backdrop, Hex("#0E1116"));
    backdrop.AddComponent<engine::ui::Button>();
    AddText(Placed(panel, "title", {0.5f, 1.0f}, {0, -110}, {900, 90}), "Debug console", 56, Hex("#FFFFFF"), true);

    const auto& actions = _console->Actions();
    for (std::size_t i = 0; i < actions.size(); ++i) {
        const auto column = static_cast<float>(i % kColumns);
        const auto row = static_cast<float>(i / kColumns);
        // Centres the columns: with two, the offsets are -0.5 and 0.5 times 524, so x is -262 or
        // 262. Action 5 lands in column 1, row 2, at y = -240 - 2 * 124 = -488.
        const float x = (column - (kColumns - 1) / 2.0f) * (kColumnWidth + kColumnGap);
        auto& item =
            Placed(panel, actions[i].name, {0.5f, 1.0f}, {x, kFirstRowY - row * kRowStep}, {kColumnWidth, kRowHeight});
        // The weak life token makes a tap do nothing once the screen is gone. The captured index
        // stays valid because the console only appends actions.
        AddButton(item, actions[i].name, Hex("#3A3F55"), Hex("#FFFFFF"), 32)
            .onClick.AddListener([life = std::weak_ptr<int>(GetLifeToken()), this, i] {
                if (!life.expired()) RunAction(i);
            });
    }
    // Starts from _status rather than the hint, so an action run before the build is shown too.
    AddText(Placed(panel, kStatusName, {0.5f, 0.0f}, {0, 300}, {980, 70}), _status, 36, Hex("#B8C0D6"));
    AddButton(Placed(panel, kCloseName, {0.5f, 0.0f}, {0, 150}, {500, 120}), "Close", Hex("#FFFFFF"), Hex("#292B38"),
              48)
        .onClick.AddListener([life = std::weak_ptr<int>(GetLifeToken()), this] {
            if (!life.expired()) Hide(true);
        });
}

void DebugConsoleScreen::RunAction(std::size_t index) {
    // Checked here as well as in Run, because the name is read for the status first.
    if (!_console || index >= _console->Actions().size()) return;
    _status = fmt::format("Ran \"{}\"", _console->Actions()[index].name);
    if (auto* status = GetSceneObject().Find(kStatusName))
        if (auto* text = status->GetComponent<engine::ui::Text>()) text->SetText(_status);
    // Runs last, so nothing of this screen is touched after an action that may close it.
    _console->Run(index);
}

}  // namespace tessaline::debug
