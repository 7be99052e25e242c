#pragma once
// The level labels of level buttons. NewGameButtonSecond (the menu's play button) reads "Play level {0}" for
// a level that is new (no attempts, no saved words) and "Continue level {0}" otherwise; NewGameButton (the
// result screens) reads "Lvl {0}". Both fill "{0}" with User.currentLevelIndex, 50 ms after SetButtonText,
// and again on every locale change while enabled.
#include <memory>
#include <optional>
#include <string>

#include "app/save/user_fwd.hpp"
#include "engine/di/deps.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/object_ptr.hpp"
#include "engine/signals/signal_bus.hpp"
#include "engine/tasks/task.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"

namespace tessaline::screens {

class LevelButtonLabel : public engine::scene::Component {
public:
    static constexpr int Delay = 50;  // ms

    using Dependencies = engine::di::Deps<app::save::User>;
    void Inject(std::shared_ptr<app::save::User> user) { _user = std::move(user); }

    // Authored: {"button": "<path>", "levelText": "<path>"} (both default to this object / its "label").
    engine::scene::ObjectPtr<engine::ui::Button> button;
    engine::scene::ObjectPtr<engine::ui::Text> levelText;
    engine::ui::Button* Button() const { return button.Get(); }

    // Started without waiting.
    void SetButtonText();
    // Fills the label at once when the lookup answers at once (the tables are loaded), so a screen's label
    // is right before its first frame; the delayed SetButtonText still follows.
    void SetButtonTextNow();
    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    virtual std::string Key() const = 0;

    std::shared_ptr<app::save::User> _user;

private:
    engine::tasks::Task<void> SetButtonTextAsync();
    std::optional<engine::signals::Subscription> _localeChanged;
};

class NewGameButtonSecond final : public LevelButtonLabel {
public:
    // The menu's test: the current default level has no attempts and no saved words.
    static bool IsNewLevel(app::save::User& user);

protected:
    std::string Key() const override;
};

class NewGameButton final : public LevelButtonLabel {
protected:
    std::string Key() const override { return "Lvl {0}"; }
};

}  // namespace tessaline::screens
