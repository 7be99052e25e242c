#pragma once
// The delete-my-data panel of the settings about page. Delete starts a CountdownSeconds countdown (the text
// shows the whole seconds left, rounded up and never below 0, beside a spinning image) that cancel stops and
// resets. When it runs out the erasure starts, once:
//   with a backend that holds a copy, its deletion is awaited first; when it fails the server-error notice
//   shows and nothing local is touched, so the player can retry;
//   otherwise (and after a confirmed deletion) the local reset: the downloaded event content, the player
//   document (back to a fresh record), every key-value entry and the remote-configuration cache go; the
//   device preferences (sound, vibration, the chosen language) stay. Without a server copy the panel says
//   that only this device held the data.
// Then the game restarts in-process, like a fresh install with the first-time tutorial. Main thread only.
#include <memory>

#include "app/config/remote_segmentation_service.hpp"
#include "app/ports/levels/i_level_loader.hpp"
#include "app/save/user_fwd.hpp"
#include "app/ports/ads/i_banner_ads.hpp"
#include "app/ports/analytics/i_analytics.hpp"
#include "app/ports/backend/i_consent_cleaner_service.hpp"
#include "app/ports/events/event_resource_loader.hpp"
#include "app/states/i_screen_flow.hpp"
#include "engine/di/deps.hpp"
#include "engine/scene/component.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "platform/storage/i_key_value_store.hpp"
#include "screens/controls/button_binding.hpp"

namespace tessaline::screens {

class SettingsScreen;

class DeleteMyDataPanel final : public engine::scene::Component {
public:
    static constexpr float CountdownSeconds = 3.0f;
    static constexpr int DelayForAnimation = 500;
    static constexpr int DelayForAnimation2 = 1500;
    static constexpr const char* kLocalOnlyNotice = "Only this device held your data. It has been deleted.";
    static constexpr const char* kDeletedNotice = "Your data has been deleted.";

    using Dependencies =
        engine::di::Deps<app::save::User, engine::di::Optional<app::ports::analytics::IAnalytics>, levels::ILevelLoader,
                         engine::di::Optional<app::ports::backend::IConsentCleanerService>,
                         engine::di::Optional<app::ports::events::EventResourceLoader>,
                         platform::storage::IKeyValueStore,
                         engine::di::Optional<app::config::RemoteSegmentationService>, app::states::IScreenFlow,
                         engine::di::Optional<app::ports::ads::IBannerAds>>;
    void Inject(std::shared_ptr<app::save::User> user, std::shared_ptr<app::ports::analytics::IAnalytics> analytics,
                std::shared_ptr<levels::ILevelLoader> levelLoader,
                std::shared_ptr<app::ports::backend::IConsentCleanerService> consentCleanerService,
                std::shared_ptr<app::ports::events::EventResourceLoader> eventResourceLoader,
                std::shared_ptr<platform::storage::IKeyValueStore> store,
                std::shared_ptr<app::config::RemoteSegmentationService> remoteSettings,
                std::shared_ptr<app::states::IScreenFlow> screens, std::shared_ptr<app::ports::ads::IBannerAds> banner);

    engine::scene::ObjectPtr<engine::ui::Button> deleteFromAboutButton, closeButton, cancelButton, deleteButton;
    engine::scene::ObjectPtr<engine::scene::SceneObject> background, rotationImage;
    engine::scene::ObjectPtr<engine::ui::Text> timerText, noticeText;
    engine::scene::ObjectPtr<SettingsScreen> settingsScreen;
    float rotationSpeed = 180.0f;
    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

    void OnOpenClick();
    void OnCloseClick();
    void OnDeleteClick();
    void OnCancelClick();
    bool IsCounting() const { return isCounting; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    engine::tasks::Task<void> CloseAsync();
    struct Erasure;
    engine::tasks::Task<void> EraseAsync();

    std::shared_ptr<app::save::User> _user;
    std::shared_ptr<app::ports::analytics::IAnalytics> _analytics;
    std::shared_ptr<levels::ILevelLoader> _levelLoader;
    std::shared_ptr<app::ports::backend::IConsentCleanerService> _consentCleanerService;
    std::shared_ptr<app::ports::events::EventResourceLoader> _eventResourceLoader;
    std::shared_ptr<platform::storage::IKeyValueStore> _store;
    std::shared_ptr<app::config::RemoteSegmentationService> _remoteSettings;
    std::shared_ptr<app::ports::ads::IBannerAds> _banner;
    std::shared_ptr<app::states::IScreenFlow> _screens;

    bool isCounting = false;
    bool _erasing = false;
    float countdownTimer = CountdownSeconds;
    ButtonBinding _openBinding, _closeBinding, _cancelBinding, _deleteBinding;
};

}  // namespace tessaline::screens
