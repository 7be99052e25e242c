#pragma once
// The contact-us panel of the settings main page (shown only with the remote section "contact_us" on). Its
// button slides up a topic picker (one topic per remote key, labelled from the table "WordDatabase"); send
// composes a support mail for the highlighted topic with the player's identifiers and device details and
// hands the "mailto:" link to the desktop. The support address comes from the remote settings and is used
// only when it is one plain address (one "@", nothing that could add query fields or arguments); otherwise
// nothing is opened and the refusal is logged. Main thread only.
//
// SnapScrollRect: the vertical topic list; dragging highlights the topic nearest the centre line, and when
// released the list glides (a 20th of a second's worth of the way per frame second) to put it there.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/config/config_providers.hpp"
#include "app/device/localization_service.hpp"
#include "app/device/system_language.hpp"
#include "app/save/user_fwd.hpp"
#include "app/ports/analytics/i_analytics.hpp"
#include "app/ports/backend/i_user_service.hpp"
#include "app/ports/profile/i_player_profile_service.hpp"
#include "app/ports/daily_bonus/i_daily_challenge_manager.hpp"
#include "engine/anim/animation_component.hpp"
#include "engine/di/deps.hpp"
#include "engine/input/pointer_handlers.hpp"
#include "engine/scene/component.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "platform/os/url_opener.hpp"
#include "screens/controls/button_binding.hpp"

namespace tessaline::screens {

class ContactUsVariant final : public engine::scene::Component {
public:
    static constexpr const char* kTable = "WordDatabase";
    engine::scene::ObjectPtr<engine::ui::Text> text;
    void Init(const std::string& key);
    void SetColorText(engine::scene::Color color);
    std::string Text() const;
};

class SnapScrollRect final : public engine::scene::Component,
                             public engine::input::IBeginDragHandler,
                             public engine::input::IDragHandler,
                             public engine::input::IEndDragHandler {
public:
    static constexpr int ElementsPositionOffset = -105;
    static constexpr float kElementHeight = 120.0f;

    // Authored: {"center": path, "content": path of the topics' container}.
    engine::scene::ObjectPtr<engine::scene::SceneObject> center, content;
    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

    void AddElement(const std::string& key);
    void SelectElement();
    ContactUsVariant* Selected() const { return selectedContactUsVariant.Get(); }
    int SnapIndex() const { return _elementSnapNum; }
    int SnapPosition() const { return _elementSnapPosition; }
    const std::vector<engine::scene::ObjectPtr<ContactUsVariant>>& Elements() const { return _elements; }

    void OnBeginDrag(engine::input::PointerEventData& e) override;
    void OnDrag(engine::input::PointerEventData& e) override;
    void OnEndDrag(engine::input::PointerEventData& e) override;

protected:
    void Update() override;

private:
    std::vector<engine::scene::ObjectPtr<ContactUsVariant>> _elements;
    std::vector<float> _distance;
    bool _dragging = false;
    int _elementsDistance = 0;
    int _elementSnapNum = 0;
    int _elementSnapPosition = ElementsPositionOffset;
    engine::scene::ObjectPtr<ContactUsVariant> selectedContactUsVariant;
};

class ContactUs final : public engine::scene::Component {
public:
    static constexpr int DelayForAnimation = 500;
    static constexpr const char* kSubjectPrefix = "Tessaline - ";

    using Dependencies = engine::di::Deps<app::save::User, engine::di::Optional<app::ports::backend::IUserService>,
                                          engine::di::Optional<app::ports::analytics::IAnalytics>,
                                          app::config::ContactUsConfigProvider, app::device::ILocalizationService,
                                          engine::di::Optional<app::ports::profile::IPlayerProfileService>,
                                          platform::os::IUrlOpener, engine::di::Optional<app::device::SystemLanguage>,
                                          engine::di::Optional<app::ports::daily_bonus::IDailyChallengeManager>>;
    void Inject(std::shared_ptr<app::save::User> user, std::shared_ptr<app::ports::backend::IUserService> userService,
                std::shared_ptr<app::ports::analytics::IAnalytics> analytics,
                std::shared_ptr<app::config::ContactUsConfigProvider> contactUsConfigProvider,
                std::shared_ptr<app::device::ILocalizationService> localizationService,
                std::shared_ptr<app::ports::profile::IPlayerProfileService> playerProfileService,
                std::shared_ptr<platform::os::IUrlOpener> urlOpener,
                std::shared_ptr<app::device::SystemLanguage> systemLanguage,
                std::shared_ptr<app::ports::daily_bonus::IDailyChallengeManager> dailyChallengeManager);

    engine::scene::ObjectPtr<engine::ui::Button> contactUsButton, sendEmail, closeButton;
    engine::scene::ObjectPtr<engine::scene::SceneObject> background;
    engine::scene::ObjectPtr<SnapScrollRect> snapScrollRect;
    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

    void OnContactUsClick();
    void OnSendEmailClick();
    void OnCloseButtonClick();

    // Percent-encodes the UTF-8 bytes of text; a space becomes "%20", never "+".
    static std::string MyEscapeURL(std::string_view text);
    // One plain mail address: exactly one "@" with text on both sides, and only letters, digits and ". _ - +".
    static bool IsPlainMailAddress(std::string_view mail);
    // The mail body for a session id and level id.
    std::string Body(const std::string& sessionId, const std::string& levelId) const;

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::tasks::Task<void> CloseAsync();
    std::string LevelId();

    std::shared_ptr<app::save::User> _user;
    std::shared_ptr<app::ports::backend::IUserService> _userService;
    std::shared_ptr<app::ports::analytics::IAnalytics> _analytics;
    std::shared_ptr<app::config::ContactUsConfigProvider> _config;
    std::shared_ptr<app::device::ILocalizationService> _localizationService;
    std::shared_ptr<app::ports::profile::IPlayerProfileService> _playerProfileService;
    std::shared_ptr<platform::os::IUrlOpener> _urlOpener;
    std::shared_ptr<app::device::SystemLanguage> _systemLanguage;
    std::shared_ptr<app::ports::daily_bonus::IDailyChallengeManager> _dailyChallengeManager;
    ButtonBinding _openBinding, _sendBinding, _closeBinding;
    bool _topicsAdded = false;
};

}  // namespace tessaline::screens
