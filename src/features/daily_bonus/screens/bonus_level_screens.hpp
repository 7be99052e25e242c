#pragma once
// The bonus levels' screens:
//   BonusLevelAnnouncementPopUp  the offer of the next bonus level, shown by the popup order after a won default
//                                level: an icon per quote of the level; play starts it after a rewarded video,
//                                close passes it over.
//   BonusLevelSkipScreen         after a skip: the percentage line, then the main menu.
//   BonusLevelWinScreen          after a won bonus level: the solved quotes, the score, main menu or the next
//                                default level.
// Each way out runs once: the first tap takes the buttons out of play. Work that outlives the screen holds the
// services, never the screen. Main thread only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/config/config_providers_fwd.hpp"
#include "app/content/screen_keys.hpp"
#include "app/device/audio_service.hpp"
#include "app/ports/ads/ads_service_decorator.hpp"
#include "app/ports/analytics/i_analytics_by_level_type_service.hpp"
#include "app/ports/daily_bonus/i_bonus_level_manager.hpp"
#include "app/ports/events/i_event_service.hpp"
#include "app/ports/levels/i_level_loader.hpp"
#include "app/ports/score/i_score_service.hpp"
#include "app/content/quote_database.hpp"
#include "app/save/user_fwd.hpp"
#include "app/states/app_state_machine.hpp"
#include "app/states/i_screen_flow.hpp"
#include "engine/anim/animation_component.hpp"
#include "engine/core/type_name.hpp"
#include "engine/di/injected.hpp"
#include "engine/scene/component_registry.hpp"
#include "engine/scene/object_ptr.hpp"
#include "engine/scene/object_template.hpp"
#include "engine/signals/signal_bus.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "features/daily_bonus/bonus/bonus_level_config.hpp"
#include "features/daily_bonus/bonus/bonus_level_manager.hpp"
#include "foundation/ui_core/i_ui_service.hpp"
#include "foundation/ui_core/ui_screen.hpp"
#include "game/presentation/score_table_views.hpp"
#include "platform/storage/i_key_value_store.hpp"
#include "screens/controls/button_binding.hpp"
#include "screens/dialogs/ui_quorvel_dialog.hpp"

namespace tessaline::features::daily_bonus {

// One quote of the offered level: its theme's icon, colour and name.
class BonusLevelQuoteIcon final : public engine::scene::Component {
public:
    engine::scene::ObjectPtr<engine::ui::Image> innerFrameImage, quoteCategoryImage;
    engine::scene::ObjectPtr<engine::ui::Text> quoteCategoryText;

    // The name is shown in the player's language (the "Quotes" table by quote id), else as given.
    void Init(const std::string& icon, const engine::scene::Color& color, const std::string& quoteCategory,
              int quoteId);
    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;
};

// One solved quote on the win screen: the quote's words, its icon and "— " with its theme.
class WinScreenQuoteBlock final : public engine::scene::Component {
public:
    static constexpr const char* Dash = "\u2014";
    engine::scene::ObjectPtr<engine::ui::Image> quoteIcon;
    engine::scene::ObjectPtr<engine::ui::Text> quoteText, quoteCategoryText;

    void Init(const std::string& icon, const std::string& text, const std::string& quoteName, int quoteId);
    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;
};

class BonusLevelAnnouncementPopUp final : public screens::UIQuorvelDialog {
public:
    using Key = app::content::screen_keys::BonusLevelAnnouncementPopUp;
    static constexpr const char* RewardedPlacement = "start_rewarded_bonus_level";
    static constexpr const char* kIgnoreKey = "ignore";

    using Dependencies =
        engine::di::Injected<foundation::ui_core::IUiService, app::ports::daily_bonus::IBonusLevelManager,
                             app::ports::ads::AdsServiceDecorator, app::states::AppStateMachine, BonusLevelConfig,
                             engine::signals::SignalBus, configs::SOQuotesDatabase, app::save::User,
                             platform::storage::IKeyValueStore, app::states::IScreenFlow,
                             engine::scene::ComponentRegistry>;
    void Inject(Dependencies deps);

    // Authored.
    engine::scene::ObjectPtr<engine::ui::Button> closeButton, playButton;
    engine::scene::ObjectPtr<engine::scene::SceneObject> quoteIconsParent;
    std::shared_ptr<const engine::scene::ObjectTemplate> iconTemplate;
    std::vector<engine::scene::ObjectPtr<BonusLevelQuoteIcon>> quoteIconsList;

    void OnCloseButton();
    void OnPlayButton();
    const std::string& Themes() const { return _allLevelQuoteThemes; }
    // The icons shown, in order.
    std::vector<BonusLevelQuoteIcon*> ShownIcons() const;

    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void LayoutIcons();
    bool BeginExit();

    Dependencies _deps;
    std::vector<int> _quoteCategoryIDs;
    std::string _allLevelQuoteThemes;
    screens::ButtonBinding _closeBinding, _playBinding;
    bool _exiting = false;
};

class BonusLevelSkipScreen final : public foundation::ui_core::UIScreen {
public:
    using Key = app::content::screen_keys::BonusLevelSkipScreen;
    using Dependencies =
        engine::di::Injected<foundation::ui_core::IUiService, app::ports::ads::AdsServiceDecorator,
                             app::states::AppStateMachine, levels::ILevelLoader,
                             app::config::PercentStatisticsConfigProvider, app::save::User, app::states::IScreenFlow>;
    void Inject(Dependencies deps);

    engine::scene::ObjectPtr<engine::ui::Button> continueButton;
    engine::scene::ObjectPtr<engine::ui::Text> percentDescription;

    void OnContinueButton();
    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

protected:
    void OnShow() override;
    void OnHide() override;

private:
    Dependencies _deps;
    screens::ButtonBinding _continueBinding;
    bool _exiting = false;
};

class BonusLevelWinScreen final : public foundation::ui_core::UIScreen {
public:
    using Key = app::content::screen_keys::BonusLevelWinScreen;
    using Dependencies =
        engine::di::Injected<foundation::ui_core::IUiService, BonusLevelManager, app::states::AppStateMachine,
                             BonusLevelConfig, app::ports::ads::AdsServiceDecorator, app::save::User,
                             app::ports::analytics::IAnalyticsByLevelTypeService, app::ports::events::IEventService,
                             app::ports::score::IScoreService, app::config::ScoreAndComboConfigProvider,
                             app::states::IScreenFlow, engine::scene::ComponentRegistry,
                             // The audio device may be missing: the screen is silent then.
                             app::device::IAudioService>;
    void Inject(Dependencies deps);

    engine::scene::ObjectPtr<engine::ui::Button> mainMenuButton, continueLevelButton;
    engine::scene::ObjectPtr<engine::scene::SceneObject> quoteBlockParent, loader, stagePoint;
    std::shared_ptr<const engine::scene::ObjectTemplate> blockTemplate;
    std::vector<engine::scene::ObjectPtr<WinScreenQuoteBlock>> quoteBlocksList;
    engine::scene::ObjectPtr<engine::ui::Text> nextLevelText;
    engine::scene::ObjectPtr<game::presentation::YourScoreView> yourScoreView;
    engine::scene::ObjectPtr<engine::anim::AnimationComponent> animation;
    app::device::AudioClipReference winSfx;

    void OnMainMenuButton();
    void OnContinueButton();
    // The quote blocks shown, in order.
    std::vector<WinScreenQuoteBlock*> ShownBlocks() const;
    // Every word of the quote followed by one blank.
    static std::string QuoteText(const game::QuoteLayout& layout);

    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

protected:
    void OnShow() override;
    void OnHide() override;

private:
    void LayoutBlocks();
    bool BeginExit();

    Dependencies _deps;
    std::vector<game::QuoteLayout> _finishedQuotes;
    screens::ButtonBinding _menuBinding, _continueBinding;
    bool _exiting = false;
};

}  // namespace tessaline::features::daily_bonus

TESSALINE_TYPE_NAME(tessaline::features::daily_bonus::BonusLevelAnnouncementPopUp,
                    "tessaline.features.daily_bonus.BonusLevelAnnouncementPopUp");
TESSALINE_TYPE_NAME(tessaline::features::daily_bonus::BonusLevelWinScreen,
                    "tessaline.features.daily_bonus.BonusLevelWinScreen");
TESSALINE_TYPE_NAME(tessaline::features::daily_bonus::BonusLevelSkipScreen,
                    "tessaline.features.daily_bonus.BonusLevelSkipScreen");
