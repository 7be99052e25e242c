#pragma once
// IScreenFlow over the screen service: a screen key finds the screen type of the same simple name in a screen
// table (the game's UIScreens table).
#include <memory>
#include <optional>

#include "app/states/i_screen_flow.hpp"
#include "foundation/ui_core/i_ui_service.hpp"
#include "foundation/ui_core/screen_resources_tables.hpp"

namespace tessaline::app::states {

class UiServiceScreenFlow : public IScreenFlow {
public:
    using IScreenFlow::HideScreenAsync;
    using IScreenFlow::IsScreenShown;
    using IScreenFlow::SetAsFirstSibling;
    using IScreenFlow::ShowScreenAsync;

    UiServiceScreenFlow(std::shared_ptr<foundation::ui_core::IUiService> uiService,
                        foundation::ui_core::ScreenTable table);

    // Fails with KeyNotFoundException for a screen that is not in the table.
    engine::tasks::Task<void> ShowScreenAsync(ScreenKey screen, bool animate = true) override;
    engine::tasks::Task<void> HideScreenAsync(ScreenKey screen, bool animate = true) override;
    void HideAllScreens(bool animate = true) override { _uiService->HideAllScreens(animate); }
    bool IsScreenShown(ScreenKey screen) const override;
    // A shown screen of a dialog class (foundation::ui_core::UIDialog).
    bool IsDialogShown() const override;
    // A shown screen that says it covers the game view (every dialog does).
    bool IsFieldCovered() const override;
    void SetAsFirstSibling(ScreenKey screen) override { SetSiblingIndex(screen, 0); }
    void SetSiblingIndex(ScreenKey screen, int index) override;

    std::optional<foundation::ui_core::ScreenType> Find(ScreenKey screen) const;

private:
    foundation::ui_core::ScreenType Require(ScreenKey screen) const;

    std::shared_ptr<foundation::ui_core::IUiService> _uiService;
    foundation::ui_core::ScreenTable _table;
};

}  // namespace tessaline::app::states
