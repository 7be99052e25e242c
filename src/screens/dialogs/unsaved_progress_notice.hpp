#pragma once
// Tells the player once per run, on UnsavedProgressDialog, that progress cannot be saved: the store is read-only
// (a folder that cannot be written, a full disk or a store held elsewhere at start) or its writes fail later.
// Shown over the main menu or a level, never during the start-up or the tutorial.
#include <memory>

#include "app/save/user.hpp"
#include "app/states/app_state_machine.hpp"
#include "app/states/i_screen_flow.hpp"
#include "engine/di/deps.hpp"
#include "engine/di/tickable.hpp"
#include "platform/storage/i_key_value_store.hpp"

namespace tessaline::screens {

class UnsavedProgressNotice final : public engine::di::ITickable {
public:
    using Dependencies = engine::di::Deps<platform::storage::IKeyValueStore, app::states::AppStateMachine,
                                          app::states::IScreenFlow, app::save::User>;
    UnsavedProgressNotice(std::shared_ptr<platform::storage::IKeyValueStore> store,
                          std::shared_ptr<app::states::AppStateMachine> machine,
                          std::shared_ptr<app::states::IScreenFlow> screens, std::shared_ptr<app::save::User> user);

    void Tick() override;
    bool Shown() const { return _shown; }

private:
    std::shared_ptr<platform::storage::IKeyValueStore> _store;
    std::shared_ptr<app::states::AppStateMachine> _machine;
    std::shared_ptr<app::states::IScreenFlow> _screens;
    std::shared_ptr<app::save::User> _user;
    bool _shown = false;
};

}  // namespace tessaline::screens
