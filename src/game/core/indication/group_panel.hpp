#pragma once
// GroupPanel: the panel above the play field that tells the player what the chain just drawn means. It draws
// nothing itself: when enabled it picks the controller that speaks for the loaded level (the category chips
// on a default level while the remote switch `indicator.category_indicator` is on, else the general
// indicators; their tutorial twins while the first tutorial runs or is replayed) and routes the play field's
// selection signals to it, to the daily controller on a daily level, and to the quote controller for the
// quote tiles of a bonus level. When disabled it stops listening and resets its controllers. Main loop only.
#include <memory>
#include <optional>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "app/config/config_providers.hpp"
#include "app/ports/levels/i_level_loader.hpp"
#include "app/save/user_fwd.hpp"
#include "engine/di/deps.hpp"
#include "engine/scene/component.hpp"
#include "engine/signals/signal_bus.hpp"
#include "engine/signals/subscription.hpp"
#include "game/core/indication/base_indication_controller.hpp"

namespace tessaline::game::indication {

class GroupPanel : public engine::scene::Component {
public:
    // Authored.
    BaseIndicationController* generalIndicatorController = nullptr;
    BaseIndicationController* dailyIndicatorController = nullptr;
    BaseIndicationController* quoteIndicatorController = nullptr;
    BaseIndicationController* categoriesIndicatorController = nullptr;
    BaseIndicationController* tutorialCategoriesIndicatorController = nullptr;
    BaseIndicationController* tutorialMatchIndicationController = nullptr;

    using Dependencies = engine::di::Deps<engine::signals::SignalBus, levels::ILevelLoader, app::save::User,
                                          app::config::IndicatorConfigProvider>;
    void Inject(std::shared_ptr<engine::signals::SignalBus> signalBus,
                std::shared_ptr<levels::ILevelLoader> levelLoader, std::shared_ptr<app::save::User> user,
                std::shared_ptr<app::config::IndicatorConfigProvider> indicatorConfigProvider);

    // The controller chosen at the last enabling (null before, or with no level loaded).
    BaseIndicationController* MainIndicator() const { return _mainIndicator; }

    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool IsDaily() const;
    static bool IsQuoteSelection(const Presenter* presenter);
    static bool IsQuoteCompletion(const Presenter* presenter);
    void OnCorrectWordSelected(Presenter* presenter);
    void OnGroupStateWordSelected(Presenter* presenter, const std::vector<Presenter*>& words);
    void OnIncorrectWordSelected();
    void OnWordsGroupCompleted(Presenter* presenter);
    static void Reset(BaseIndicationController* controller) {
        if (controller) controller->Reset();
    }

    std::shared_ptr<engine::signals::SignalBus> _signalBus;
    std::shared_ptr<levels::ILevelLoader> _levelLoader;
    std::shared_ptr<app::save::User> _user;
    std::shared_ptr<app::config::IndicatorConfigProvider> _indicatorConfigProvider;
    std::optional<app::config::IndicatorConfig> _indicatorConfig;
    BaseIndicationController* _mainIndicator = nullptr;
    std::vector<engine::signals::Subscription> _subscriptions;
};

}  // namespace tessaline::game::indication
