/*
 * Each button handler changes only flags, the timer and which objects show; the work itself
 * happens in Update and in coroutines. Update counts down while isCounting is set and, at zero,
 * starts EraseAsync, which hands its services to an Erasure and waits for the result. A refusal
 * brings the buttons back, while success shows a notice and then passes control to the settings
 * screen. The flags isCounting and _erasing keep the phases apart, so a click that does not fit
 * the current phase is ignored.
 */
#include "screens/settings/delete_my_data_panel.hpp"

#include <cmath>

#include "app/device/localization_service.hpp"
#include "app/save/user.hpp"
#include "engine/loop/frame_loop.hpp"
#include "engine/scene/rect_transform.hpp"
#include "engine/scene/until_destroyed.hpp"
#include "engine/tasks/scheduler.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"
#include "screens/controls/localized_text.hpp"
#include "screens/controls/template_refs.hpp"
#include "screens/settings/settings_screen.hpp"
#include "screens/settings/toggle_button.hpp"

namespace tessaline::screens {

namespace {
namespace keys = app::content::screen_keys;
auto Log() { return foundation::logging::LogManager::GetLogger<DeleteMyDataPanel>(); }

// A null pointer is skipped, so callers can pass an authored reference straight from Get() without
// testing it first.
void SetActive(engine::scene::SceneObject* object, bool active) {
    if (object) object->SetActive(active);
}
void SetActive(engine::ui::Button* button, bool active) {
    if (button) button->GetSceneObject().SetActive(active);
}
}  // namespace

void DeleteMyDataPanel::Inject(std::shared_ptr<app::save::User> user,
                               std::shared_ptr<app::ports::analytics::IAnalytics> analytics,
                               std::shared_ptr<levels::ILevelLoader> levelLoader,
                               std::shared_ptr<app::ports::backend::IConsentCleanerService> consentCleanerService,
                               std::shared_ptr<app::ports::events::EventResourceLoader> eventResourceLoader,
                               std::shared_ptr<platform::storage::IKeyValueStore> store,
                               std::shared_ptr<app::config::RemoteSegmentationService> remoteSettings,
                               std::shared_ptr<app::states::IScreenFlow> screens,
                               std::shared_ptr<app::ports::ads::IBannerAds> banner) {
    _user = std::move(user);
    _analytics = std::move(analytics);
    _levelLoader = std::move(levelLoader);
    _consentCleanerService = std::move(consentCleanerService);
    _eventResourceLoader = std::move(eventResourceLoader);
    _store = std::move(store);
    _remoteSettings = std::move(remoteSettings);
    _screens = std::move(screens);
    _banner = std::move(banner);
}

void DeleteMyDataPanel::Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) {
    deleteFromAboutButton = RefComponent<engine::ui::Button>(fields, "deleteFromAboutButton", ctx);
    closeButton = RefComponent<engine::ui::Button>(fields, "closeButton", ctx);
    cancelButton = RefComponent<engine::ui::Button>(fields, "cancelButton", ctx);
    deleteButton = RefComponent<engine::ui::Button>(fields, "deleteButton", ctx);
    background = RefObject(fields, "background", ctx);
    rotationImage = RefObject(fields, "rotationImage", ctx);
    timerText = RefComponent<engine::ui::Text>(fields, "timerText", ctx);
    noticeText = RefComponent<engine::ui::Text>(fields, "noticeText", ctx);
    settingsScreen = RefComponent<SettingsScreen>(fields, "settingsScreen", ctx);
    rotationSpeed = fields.value("rotationSpeed", rotationSpeed);
}

void DeleteMyDataPanel::OnEnable() {
    _openBinding.Bind(deleteFromAboutButton.Get(), *this, [this] { OnOpenClick(); });
    _closeBinding.Bind(closeButton.Get(), *this, [this] { OnCloseClick(); });
    _cancelBinding.Bind(cancelButton.Get(), *this, [this] { OnCancelClick(); });
    _deleteBinding.Bind(deleteButton.Get(), *this, [this] { OnDeleteClick(); });
}

void DeleteMyDataPanel::OnDisable() {
    _openBinding.Unbind();
    _closeBinding.Unbind();
    _cancelBinding.Unbind();
    _deleteBinding.Unbind();
}

void DeleteMyDataPanel::OnOpenClick() {
    // Opening the panel during an erasure would bring back the delete and close buttons while the
    // data is being removed.
    if (_erasing) return;
    SetActive(background.Get(), true);
    SetActive(deleteButton.Get(), true);
    SetActive(cancelButton.Get(), false);
    SetActive(closeButton.Get(), true);
    SetActive(rotationImage.Get(), false);
    if (auto* text = timerText.Get()) text->SetText("");
    if (auto* text = noticeText.Get()) text->SetText("");
}

void DeleteMyDataPanel::OnCloseClick() {
    if (_erasing) return;
    CloseAsync().Forget();
}

engine::tasks::Task<void> DeleteMyDataPanel::CloseAsync() {
    // The background stays active for the delay so that it does not vanish at the click. The wait
    // is tied to the panel's life because the next line reads a member.
    co_await engine::scene::UntilDestroyed(*this, engine::tasks::Delay(DelayForAnimation, DestroyToken()));
    SetActive(background.Get(), false);
}

void DeleteMyDataPanel::OnDeleteClick() {
    if (isCounting || _erasing) return;
    isCounting = true;
    // The timer is set again at each start, since an earlier run may have left it at another
    // value.
    countdownTimer = CountdownSeconds;
    SetActive(deleteButton.Get(), false);
    SetActive(cancelButton.Get(), true);
    SetActive(closeButton.Get(), false);
    SetActive(rotationImage.Get(), true);
}

void DeleteMyDataPanel::OnCancelClick() {
    if (!isCounting) return;
    isCounting = false;
    // Cancelling needs no task to be stopped: with isCounting false, Update returns before it
    // touches the timer.
    countdownTimer = CountdownSeconds;
    SetActive(closeButton.Get(), true);
    SetActive(rotationImage.Get(), false);
    if (auto* text = timerText.Get()) text->SetText("");
    CloseAsync().Forget();
}

void DeleteMyDataPanel::Update() {
    if (!isCounting) return;
    auto* loop = engine::loop::FrameLoop::Current();
    // Without a current frame loop the step is 0, so the countdown stands still instead of running
    // out.
    const float dt = loop ? loop->GetTime().deltaTime() : 0.0f;
    countdownTimer -= dt;
    // Rounding up shows 2.4 as 3 and 0.2 as 1, so 0 appears only once the time is up. The lower
    // bound covers a long last frame: -1.5 rounds up to -1 and is shown as 0.
    if (auto* text = timerText.Get())
        text->SetText(std::to_string(std::max(0, static_cast<int>(std::ceil(countdownTimer)))));
    if (auto* image = rotationImage.Get()) {
        auto& rect = image->GetTransform();
        // Scaling by dt keeps the spin independent of the frame rate: at a speed of 180, a frame
        // of 0.02 takes 3.6 off the angle.
        rect.SetLocalRotationZ(rect.GetLocalRotationZ() - rotationSpeed * dt);
    }
    if (countdownTimer <= 0) {
        // Cleared before the erasure starts, so the next Update cannot start a second one and a
        // late cancel click does nothing.
        isCounting = false;
        EraseAsync().Forget();
    }
}

// The erasure outlives the panel: once the backend has been asked, the local reset follows its answer even
// when the settings screen goes meanwhile (a confirmed server deletion with the local data left behind
// would leave the two apart).
struct DeleteMyDataPanel::Erasure {
    // These are shared pointers of its own, not a reference to the panel, so the services stay
    // alive until the run ends even if the panel is destroyed first.
    std::shared_ptr<app::save::User> user;
    std::shared_ptr<levels::ILevelLoader> levelLoader;
    std::shared_ptr<app::ports::backend::IConsentCleanerService> consentCleaner;
    std::shared_ptr<app::ports::events::EventResourceLoader> eventResources;
    std::shared_ptr<platform::storage::IKeyValueStore> store;
    std::shared_ptr<app::config::RemoteSegmentationService> remoteSettings;

    // False when the backend did not confirm: then nothing local is touched.
    static engine::tasks::Task<bool> Run(Erasure e, bool serverCopy) {
        // The parameter e is taken by value, so the coroutine's frame owns the pointers across
        // each wait.
        if (serverCopy) {
            auto cleaner = e.consentCleaner;
            const app::ports::backend::GdprStatus status = co_await cleaner->CleanGdprData();
            // This exit comes before the event content and the local data are touched, which is
            // what makes a retry possible.
            if (status == app::ports::backend::GdprStatus::Canceled) co_return false;
        }
        // The event content is removed with or without a server copy, and its removal is awaited
        // before the local reset begins.
        if (e.eventResources) {
            auto loader = e.eventResources;
            co_await loader->RemovedAllResources();
        }
        e.ResetLocalData();
        co_return true;
    }

    void ResetLocalData() const {
        LogInformation(Log(), "Deleting the player's data; the device preferences stay");
        const int sound = store->GetInt(SoundToggle::kSoundKey, 0);
        // GetInt returns 0 for a missing key as well as for a stored 0. This flag tells them
        // apart, so a player who never set the sound does not end up with a stored value.
        const bool hadSound = store->HasKey(SoundToggle::kSoundKey);
        const std::string local = store->GetString(app::device::kLocalKey, "");
        levelLoader->UnloadLevel();
        user->ResetToFresh();
        // This clears the whole store, so the preferences must be read above it and written back
        // below it.
        store->DeleteAll();
        if (hadSound) store->SetInt(SoundToggle::kSoundKey, sound);
        if (!local.empty()) store->SetString(app::device::kLocalKey, local);
        // The fresh record, with the vibration setting it kept.
        user->SetIsTutorialFinished(false);
        user->Save();
        // Flushed after the last write to the store in this method, so the wipe and the restored
        // preferences go out together.
        store->Flush();
        // This depends only on the service being present, not on a server copy, so its local data
        // is cleared in both cases.
        if (consentCleaner) consentCleaner->ClearLocalData();
        // A cache that cannot be removed is only logged; the erasure still counts as done.
        if (remoteSettings && !remoteSettings->DeleteCache())
            LogWarning(Log(), "The remote-configuration cache could not be removed");
    }
};

engine::tasks::Task<void> DeleteMyDataPanel::EraseAsync() {
    if (_erasing) co_return;
    // Only the failure path below clears this again. After a success the open, close and delete
    // handlers stay inert.
    _erasing = true;
    SetActive(rotationImage.Get(), false);
    countdownTimer = CountdownSeconds;
    SetActive(cancelButton.Get(), false);
    if (_analytics) _analytics->d_delete_my_data();
    if (_banner) _banner->HideBanner();

    // Read before the erasure and kept, because the notice at the end depends on the state before
    // it. Testing the pointer here also lets Run use the service without a test of its own when
    // serverCopy is true.
    const bool serverCopy = _consentCleanerService && _consentCleanerService->HasServerCopy();
    Erasure erasure{_user, _levelLoader, _consentCleanerService, _eventResourceLoader, _store, _remoteSettings};
    // Dropped by this panel's teardown, the erasure task runs on to its end.
    const bool erased = co_await engine::scene::UntilDestroyed(*this, Erasure::Run(std::move(erasure), serverCopy));
    if (!erased) {
        LogError(Log(), "The backend did not confirm the deletion; the local data is kept for a retry");
        // Without this, OnDeleteClick would ignore the retry that the restored delete button
        // offers.
        _erasing = false;
        SetActive(closeButton.Get(), true);
        SetActive(deleteButton.Get(), true);
        _screens->ShowScreen<keys::ServerErrorDialog>(false);
        co_return;
    }
    if (auto* text = noticeText.Get()) SetLocalizedLabel(text, serverCopy ? kDeletedNotice : kLocalOnlyNotice, 0);
    // Leaves the notice on screen for a while before the settings screen takes over.
    co_await engine::scene::UntilDestroyed(*this, engine::tasks::Delay(DelayForAnimation2, DestroyToken()));
    if (auto* screen = settingsScreen.Get()) screen->PlayTutorialAfterDeleteMyData();
}

}  // namespace tessaline::screens
