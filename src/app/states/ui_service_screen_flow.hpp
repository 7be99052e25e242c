#pragma once
// IScreenFlow over the screen service: screen class names are looked up in a screen table (the game's
// UIScreens table) by their simple class name.
#include <memory>
#include <optional>
#include <string>

#include "app/states/i_screen_flow.hpp"
#include "foundation/ui_core/i_ui_service.hpp"
#include "foundation/ui_core/screen_resources_tables.hpp"

namespace tessaline::app::states {

class UiServiceScreenFlow : public IScreenFlow {
public:
    UiServiceScreenFlow(std::shared_ptr<foundation::ui_core::IUiService> uiService, foundation::ui_core::ScreenTable table);

    // Fails with KeyNotFoundException for a name that is not in the table.
    engine::tasks::Task<void> ShowScreenAsync(const std::string& screen, bool animate = true) override;
    engine::tasks::Task<void> HideScreenAsync(const std::string& screen, bool animate = true) override;
    void HideAllScreens(bool animate = true) override { _uiService->HideAllScreens(animate); }
    bool IsScreenShown(const std::string& screen) const override;
    void SetAsFirstSibling(const std::string& screen) override;

    std::optional<foundation::ui_core::ScreenType> Find(const std::string& screen) const;

private:
    foundation::ui_core::ScreenType Require(const std::string& screen) const;

    std::shared_ptr<foundation::ui_core::IUiService> _uiService;
    foundation::ui_core::ScreenTable _table;
};

}  // namespace tessaline::app::states
