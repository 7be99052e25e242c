#pragma once
// The event service's screens over the screen service. Main loop only.
#include <memory>

#include "app/save/user_fwd.hpp"
#include "app/states/app_state_machine.hpp"
#include "engine/di/deps.hpp"
#include "features/events/events/event_popups.hpp"
#include "foundation/ui_core/i_ui_service.hpp"

namespace tessaline::features::events {

class UiEventPopups final : public IEventPopups {
public:
    // The screen service exists only with a UI root.
    using Dependencies = engine::di::Deps<engine::di::Optional<foundation::ui_core::IUiService>,
                                          app::states::IScreenFlow, app::save::User, app::states::AppStateMachine>;
    UiEventPopups(std::shared_ptr<foundation::ui_core::IUiService> ui, std::shared_ptr<app::states::IScreenFlow> flow,
                  std::shared_ptr<app::save::User> user, std::shared_ptr<app::states::AppStateMachine> stateMachine)
        : _ui(std::move(ui)), _flow(std::move(flow)), _user(std::move(user)), _stateMachine(std::move(stateMachine)) {}

    bool IsShown(EventPopupScreen screen) const override;
    void HideEventScreen() override;
    engine::tasks::Task<void> ShowStart(std::string eventName, std::string banner) override;
    engine::tasks::Task<void> ShowFinished(std::string banner, int rewardCount, bool eventFailed) override;
    engine::tasks::Task<void> ShowEventScreen() override;

private:
    std::shared_ptr<foundation::ui_core::IUiService> _ui;
    std::shared_ptr<app::states::IScreenFlow> _flow;
    std::shared_ptr<app::save::User> _user;
    // Weak: the state machine's states hold the event service, which holds this.
    std::weak_ptr<app::states::AppStateMachine> _stateMachine;
};

}  // namespace tessaline::features::events
