/*
 * Builds the banner and the gallery button in code, then keeps them in step with the event service
 * through one idempotent refresh, UpdateView. Signals and a one-second loop both lead to that
 * refresh, so no state is carried from one call to the next. Awake must have built the objects
 * before OnEnable binds the buttons and starts the loops, and OnDisable undoes what OnEnable did.
 * Clicks read the service again instead of trusting what was last drawn.
 */
#include "features/events/views/event_menu_views.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "app/save/user.hpp"
#include "app/signals/feature_signals.hpp"
#include "features/events/event_view_signals.hpp"
#include "engine/tasks/scheduler.hpp"
#include "features/events/screens/event_screens.hpp"
#include "features/events/views/sprite_look.hpp"
#include "foundation/localization/localization_entry_extensions.hpp"
#include "screens/controls/localized_text.hpp"
#include "screens/controls/ui_build.hpp"

namespace tessaline::features::events {

namespace ub = screens::ui_build;
using ES = app::signals::EventsSignal;
using EV = EventViewSignals;

void EventMenuViews::Inject(std::shared_ptr<app::ports::events::IEventService> events,
                            std::shared_ptr<app::ports::events::EventResourceLoader> content,
                            std::shared_ptr<foundation::ui_core::IUiService> ui, std::shared_ptr<app::save::User> user,
                            std::shared_ptr<platform::time::IClock> clock,
                            std::shared_ptr<engine::signals::SignalBus> signalBus) {
    _events = std::move(events);
    _content = std::move(content);
    _ui = std::move(ui);
    _user = std::move(user);
    _clock = std::move(clock);
    _signalBus = std::move(signalBus);
}

void EventMenuViews::Awake() {
    auto& root = GetSceneObject();
    _banner = &ub::Placed(root, "eventBanner", {0.5f, 0.14f}, {0, 0}, {800, 190});
    _bannerButton = &ub::AddButton(*_banner, "", ub::Hex("#FFFFFF"), ub::Hex("#292B38"), 10);
    // The button comes with its own label, which would overlap the title and timer placed on the
    // banner below.
    if (auto* label = _banner->Find("label")) label->SetActive(false);
    _icon = &ub::AddImage(ub::Placed(*_banner, "eventIcon", {0, 0.5f}, {150, 0}, {250, 150}), ub::Hex("#2A6FB0"), 30);
    // Decoration takes no raycasts, so a tap on the picture still reaches the banner button
    // beneath it.
    _icon->raycastTarget = false;
    _title = &ub::AddText(ub::Placed(*_banner, "title", {0.5f, 0.5f}, {130, 30}, {480, 80}), "", 54, ub::Hex("#292B38"),
                          true);
    _timer = &ub::AddText(ub::Placed(*_banner, "timer", {0.5f, 0.5f}, {130, -40}, {480, 60}), "", 38,
                          ub::Hex("#5A5F70"), true);
    _stagePoint = &ub::Placed(*_banner, "stagePoint", {1, 1}, {-20, -20}, {56, 56});
    ub::AddImage(*_stagePoint, ub::Hex("#E0505E"), 28).raycastTarget = false;
    // Hidden until UpdateView finds a running event, so an empty banner is not seen first.
    _banner->SetActive(false);

    // At the right, between the logo (in either of its places) and the play button.
    auto& gallery = ub::Placed(root, "eventCollectionButton", {1, 1}, {-110, -790}, {140, 140});
    _galleryButton = &ub::AddButton(gallery, "▦", ub::Hex("#FFFFFF"), ub::Hex("#2A6FB0"), 76);
    _galleryImage = gallery.GetComponent<engine::ui::Image>();
    _lockHint = &ub::Placed(root, "lockHint", {1, 1}, {-540, -790}, {600, 110});
    ub::AddImage(*_lockHint, ub::Hex("#292B38E0"), 30).raycastTarget = false;
    _hintText = &ub::AddText(ub::Stretched(*_lockHint, "text"), "", 36, ub::Hex("#FFFFFF"), true);
    _hintText->SetWrap(true);
    _lockHint->SetActive(false);
}

void EventMenuViews::OnEnable() {
    _bannerBinding.Bind(_bannerButton, *this, [this] { OnBannerClick(); });
    _galleryBinding.Bind(_galleryButton, *this, [this] { OnGalleryClick(); });
    _subscriptions.push_back(_signalBus->Subscribe<ES::StartEvent>([this] { UpdateView(); }));
    _subscriptions.push_back(_signalBus->Subscribe<ES::FinishEvent>([this] { UpdateView(); }));
    _subscriptions.push_back(_signalBus->Subscribe<EV::CloseEventScreen>([this] { UpdateView(); }));
    _subscriptions.push_back(_signalBus->Subscribe<EV::OnEventScreenClose>([this] { UpdateView(); }));
    // OnDisable cancels the old source for good; without a new one, both loops below would get a
    // cancelled token when the menu is shown again.
    _cancellation = engine::tasks::CancellationTokenSource();
    UpdateView();
    _events->CheckEventsState(_cancellation.Token()).Forget();
    // The time left, once a second while the menu is shown.
    [](engine::scene::ObjectPtr<EventMenuViews> self,
       engine::tasks::CancellationToken token) -> engine::tasks::Task<void> {
        try {
            while (!token.IsCancellationRequested()) {
                // Cancelling the token ends this wait with OperationCanceledException, which the
                // empty catch takes as the normal way out. The view is held through an ObjectPtr
                // and looked up after each wait, as it may be gone by then.
                co_await engine::tasks::Delay(1000, token);
                if (auto* v = self.Get()) v->UpdateView();
            }
        } catch (const engine::OperationCanceledException&) {
        }
    }(this, _cancellation.Token())
                                                      .Forget();
}

void EventMenuViews::OnDisable() {
    _bannerBinding.Unbind();
    _galleryBinding.Unbind();
    // OnEnable adds the four subscriptions anew each time, so keeping the old ones would run
    // UpdateView several times per signal.
    _subscriptions.clear();
    _cancellation.Cancel();
}

bool EventMenuViews::BannerShown() const { return _banner && _banner->IsActiveSelf(); }

void EventMenuViews::UpdateView() {
    if (!_banner) return;
    const bool enabled = _events->Enable();
    if (auto* gallery = _galleryButton ? &_galleryButton->GetSceneObject() : nullptr) gallery->SetActive(enabled);
    const auto* first = _events->DefaultCalendarEvent();
    // The start level itself still counts as locked: with a start level of 10, index 10 is locked
    // and 11 is open. OnGalleryClick makes the same comparison, so the tint and the click must
    // change together.
    const bool unlocked = first && _user->LevelIndex() > first->StartAfterLevel();
    if (_galleryImage) _galleryImage->color = ub::Hex(unlocked ? "#FFFFFF" : "#C9C3B3");
    const auto info = _events->HasActiveEvents() ? _events->EventInfo() : nullptr;
    _banner->SetActive(info != nullptr);
    if (!info) return;
    // The lambda captures nothing on purpose: its arguments are copied into the coroutine and
    // outlive this statement, while captures would die with the temporary lambda. If the lookup
    // throws or gives an empty text, the raw event name is shown.
    [](engine::scene::ObjectPtr<engine::ui::Text> label, std::string name) -> engine::tasks::Task<void> {
        std::string text;
        try {
            text = co_await foundation::localization::LocalizationEntryExtensions::GetLocalizedString(
                foundation::localization::LocalizationEntry("GameData", name));
        } catch (const std::exception&) {
        }
        if (auto* l = label.Get()) l->SetText(text.empty() ? name : text);
    }(_title, info->EventName())
                                                                                  .Forget();
    std::string banner;
    // With no banner image for this event, the icon keeps the look it already has.
    if (_content->TryGetBannerImage(info->EventName(), banner))
        ApplySpriteLook(*_icon, _content->BannerAtlas(), banner);
    _stagePoint->SetActive(std::any_of(info->Stages().begin(), info->Stages().end(),
                                       [](const auto& s) { return s.Finished() && !s.RewardsReceived(); }));
    UpdateTimer();
}

void EventMenuViews::UpdateTimer() {
    const auto info = _events->EventInfo();
    if (!info || !_timer) return;
    // Past its end, until the next check finishes it, no time is left.
    const long total = static_cast<long>(std::max(0.0, info->TimeLeft(_clock->LocalNow()).TotalSeconds()));
    // From one day up only days and hours are shown: 90000 seconds give "1d 1h". Below that it is
    // a clock: 3725 seconds give "01:02:05", and 86399 give "23:59:59".
    if (total >= 86400)
        _timer->SetText(fmt::format("{}d {}h", total / 86400, (total % 86400) / 3600));
    else
        _timer->SetText(fmt::format("{:02}:{:02}:{:02}", total / 3600, (total % 3600) / 60, total % 60));
}

void EventMenuViews::OnBannerClick() { _ui->ShowScreen<EventScreen>(false); }

void EventMenuViews::OnGalleryClick() {
    const auto* first = _events->DefaultCalendarEvent();
    // With no calendar event there is no level to compare or to name in the hint, so the click
    // does nothing.
    if (!first) return;
    if (_user->LevelIndex() <= first->StartAfterLevel()) {
        // A visible hint already has its hide timer running; a second click would start another
        // and leave two timers working on one hint.
        if (_lockHint->IsActiveSelf()) return;
        _lockHint->SetActive(true);
        [](engine::scene::ObjectPtr<engine::ui::Text> label, int level) -> engine::tasks::Task<void> {
            std::string text = co_await screens::LocalizedOrKey(Description);
            if (auto* l = label.Get()) l->SetText(screens::FormatArg(text, level));
        }(_hintText, first->StartAfterLevel())
                                                                               .Forget();
        // This wait takes no cancellation token, so the hint is switched off after 2.5 seconds
        // even if the menu was hidden meanwhile and does not reappear with it.
        [](engine::scene::ObjectPtr<engine::scene::SceneObject> hint) -> engine::tasks::Task<void> {
            co_await engine::tasks::Delay(2500);
            if (auto* h = hint.Get()) h->SetActive(false);
        }(_lockHint)
                                                                             .Forget();
        return;
    }
    _ui->ShowScreen<CollectionsScreen>(CollectionScreenPayload{_content->GetImagesCollections()}, true);
}

}  // namespace tessaline::features::events
