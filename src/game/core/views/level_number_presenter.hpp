#pragma once
// The level-number label: "Level {0}" localised, with the player's current level index, shown when the view
// starts and again 300 ms after it, after each GameplaySignal.LevelLoaded and after each change of the
// selected language (both heard while enabled). Without a player save nothing is shown; while the tutorial is active the label is
// empty. Main loop only.
#include <functional>
#include <memory>
#include <string>

#include "app/save/user_fwd.hpp"
#include "engine/di/deps.hpp"
#include "engine/scene/component.hpp"
#include "engine/signals/signal_bus.hpp"
#include "engine/signals/subscription.hpp"
#include "engine/tasks/task.hpp"
#include "engine/ui/text.hpp"

namespace tessaline::game::views {

class LevelNumberPresenter : public engine::scene::Component {
public:
    static constexpr int Delay = 300;  // ms
    static constexpr const char* LevelKey = "Level {0}";

    using Dependencies = engine::di::Deps<app::save::User, engine::signals::SignalBus>;

    engine::ui::Text* text = nullptr;  // authored; the label on this object when not given

    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;
    void Inject(std::shared_ptr<app::save::User> user, std::shared_ptr<engine::signals::SignalBus> signalBus);
    // Text of a key of the default string table; empty: the current localisation settings.
    void SetLookup(std::function<engine::tasks::Task<std::string>(std::string)> lookup) { _lookup = std::move(lookup); }

    engine::tasks::Task<void> SetLevelNumber();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    engine::tasks::Task<std::string> LookUp(std::string key);
    // The label now, without the delay.
    engine::tasks::Task<void> ShowLevelNumber();

    std::shared_ptr<app::save::User> _user;
    std::shared_ptr<engine::signals::SignalBus> _signalBus;
    std::function<engine::tasks::Task<std::string>(std::string)> _lookup;
    engine::signals::Subscription _levelLoaded, _localeChanged;
};

}  // namespace tessaline::game::views
