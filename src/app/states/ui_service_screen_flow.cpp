/*
 * Turns screen keys into the screen types that the UI service works with. Shows and hides insist
 * on a table entry, while the shown query and the sibling order treat an unknown key as a screen
 * that is not up. The dialog and field queries skip the table and inspect the service's shown
 * screens.
 */
#include "app/states/ui_service_screen_flow.hpp"

#include "engine/core/exceptions.hpp"
#include "engine/scene/scene_object.hpp"
#include "foundation/ui_core/ui_dialog.hpp"

namespace tessaline::app::states {

namespace {
std::string_view SimpleName(std::string_view full) {
    auto cut = full.rfind('.');
    // "Game.UI.WinScreen" gives "WinScreen"; a name without a dot is returned whole. The result is
    // a view into the argument's characters.
    return cut == std::string_view::npos ? full : full.substr(cut + 1);
}
}  // namespace

UiServiceScreenFlow::UiServiceScreenFlow(std::shared_ptr<foundation::ui_core::IUiService> uiService,
                                         foundation::ui_core::ScreenTable table)
    : _uiService(std::move(uiService)), _table(std::move(table)) {}

std::optional<foundation::ui_core::ScreenType> UiServiceScreenFlow::Find(ScreenKey screen) const {
    // Linear search in table order, so the first of two entries with the same simple name wins.
    for (const auto& entry : _table)
        if (SimpleName(entry.screen.name) == screen.Name()) return entry.screen;
    return std::nullopt;
}

foundation::ui_core::ScreenType UiServiceScreenFlow::Require(ScreenKey screen) const {
    auto type = Find(screen);
    if (!type)
        throw engine::KeyNotFoundException("No screen class " + std::string(screen.Name()) + " in the screen table");
    return *type;
}

engine::tasks::Task<void> UiServiceScreenFlow::ShowScreenAsync(ScreenKey screen, bool animate) {
    // This shared pointer lives in the coroutine frame and keeps the service alive across the
    // wait, even if this object goes away.
    auto ui = _uiService;
    const auto type = Require(screen);
    co_await ui->ShowScreenByTypeAsync(type, animate, {});
}

engine::tasks::Task<void> UiServiceScreenFlow::HideScreenAsync(ScreenKey screen, bool animate) {
    auto ui = _uiService;
    const auto type = Require(screen);
    co_await ui->HideScreenByTypeAsync(type.type, animate);
}

bool UiServiceScreenFlow::IsScreenShown(ScreenKey screen) const {
    auto type = Find(screen);
    return type && _uiService->IsScreenShownByType(type->type);
}

bool UiServiceScreenFlow::IsDialogShown() const {
    for (const auto& [type, screen] : _uiService->ShownScreens())
        if (dynamic_cast<const foundation::ui_core::UIDialog*>(screen.Get())) return true;
    return false;
}

bool UiServiceScreenFlow::IsFieldCovered() const {
    for (const auto& [type, screen] : _uiService->ShownScreens())
        if (screen && screen->CoversGameView()) return true;
    return false;
}

void UiServiceScreenFlow::SetSiblingIndex(ScreenKey screen, int index) {
    auto type = Find(screen);
    if (!type) return;
    const auto& shown = _uiService->ShownScreens();
    auto it = shown.find(type->type);
    // The order can only be set on a screen that is up; otherwise the request is dropped, not
    // remembered for a later show.
    if (it == shown.end() || !it->second) return;
    if (auto* object = it->second->TryGetSceneObject()) object->SetSiblingIndex(index);
}

}  // namespace tessaline::app::states
