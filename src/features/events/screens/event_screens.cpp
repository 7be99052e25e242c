/*
 * Builds and drives the event screens in code: the start and finish notices, the reward, the
 * tutorial, the main event screen and the gallery. Screens create their controls in Awake, bind
 * buttons in OnEnable, unbind them in OnDisable and get their data through Initialize or a
 * ShowAsync payload. Loaded content is found by event id and drawn by EventImageView, which the
 * event screen, the gallery and the single-picture screen share. Text lookups and tweens hold
 * ObjectPtr handles, because their target can be destroyed before they finish.
 */
#include "features/events/screens/event_screens.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

#include <fmt/format.h>

#include "app/config/remote_configs.hpp"
#include "app/save/user.hpp"
#include "app/signals/feature_signals.hpp"
#include "features/events/event_view_signals.hpp"
#include "app/states/level_play_states.hpp"
#include "app/states/menu_states.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/until_destroyed.hpp"
#include "engine/tasks/scheduler.hpp"
#include "engine/tween/tween_manager.hpp"
#include "engine/ui/canvas_group.hpp"
#include "features/events/views/sprite_look.hpp"
#include "foundation/localization/localization_entry_extensions.hpp"
#include "platform/time/i_clock.hpp"
#include "screens/controls/localized_text.hpp"
#include "screens/controls/ui_build.hpp"

namespace tessaline::features::events {

namespace ub = screens::ui_build;
namespace keys = app::content::screen_keys;
using engine::scene::SceneObject;
using engine::scene::Vector2;
using ES = app::signals::EventsSignal;
using EV = EventViewSignals;

namespace {

constexpr const char* kInk = "#292B38";
constexpr const char* kMuted = "#5A5F70";

// Falls back to the screen's own object when the layout has no "Panel/card", so the Awake methods
// have a parent to build on either way.
SceneObject& CardOf(const engine::scene::Component& screen) {
    auto* card = screen.GetSceneObject().Find("Panel/card");
    return card ? *card : screen.GetSceneObject();
}

engine::ui::Text& Label(SceneObject& parent, const std::string& name, Vector2 anchor, Vector2 offset, Vector2 size,
                        const std::string& text, float fontSize, const char* color, bool bold = false) {
    auto& label = ub::AddText(ub::Placed(parent, name, anchor, offset, size), text, fontSize, ub::Hex(color), bold);
    label.SetWrap(true);
    return label;
}

// Looks the key up (the key itself when missing) and fills "{0}".
void SetLocalized(engine::ui::Text* label, std::string key, std::string arg = {}) {
    // Null is accepted so that callers can pass the result of GetComponent straight in.
    if (!label) return;
    // The lambda captures nothing and takes everything as parameters on purpose: a coroutine keeps
    // copies of its parameters in its frame, while captures would die with the temporary lambda at
    // the first wait. The label is held by handle and checked again before the text is set.
    [](engine::scene::ObjectPtr<engine::ui::Text> target, std::string k, std::string a) -> engine::tasks::Task<void> {
        std::string text = co_await screens::LocalizedOrKey(k);
        if (!a.empty()) text = screens::FormatArg(text, a);
        if (auto* l = target.Get()) l->SetText(text);
    }(label, std::move(key), std::move(arg))
                                                                                               .Forget();
}

// An event's name from the game's table, optionally put into a localised format text.
void SetEventTitle(engine::ui::Text* label, std::string eventName, std::string format = {}) {
    if (!label) return;
    [](engine::scene::ObjectPtr<engine::ui::Text> target, std::string name,
       std::string f) -> engine::tasks::Task<void> {
        std::string title;
        // A lookup that throws leaves the title empty, which the next step treats like a missing
        // entry: the raw event name is shown instead.
        try {
            title = co_await foundation::localization::LocalizationEntryExtensions::GetLocalizedString(
                foundation::localization::LocalizationEntry("GameData", name));
        } catch (const std::exception&) {
        }
        if (title.empty()) title = name;
        if (!f.empty()) title = screens::FormatArg(co_await screens::LocalizedOrKey(f), title);
        if (auto* l = target.Get()) l->SetText(title);
    }(label, std::move(eventName), std::move(format))
                             .Forget();
}

engine::ui::Button& MakeButton(SceneObject& parent, const std::string& name, Vector2 anchor, Vector2 offset,
                               Vector2 size, const std::string& key, const char* fill, const char* ink = "#FFFFFF",
                               float fontSize = 52) {
    auto& button =
        ub::AddButton(ub::Placed(parent, name, anchor, offset, size), key, ub::Hex(fill), ub::Hex(ink), fontSize);
    // The button is created with the key as its text, and the looked-up text replaces it once it
    // arrives. Symbols such as "×" take the same road and come back as they are when no entry
    // exists for them.
    if (auto* label = button.GetSceneObject().Find("label")) SetLocalized(label->GetComponent<engine::ui::Text>(), key);
    return button;
}

engine::ui::Image& Icon(SceneObject& parent, const std::string& name, Vector2 anchor, Vector2 offset, Vector2 size) {
    // The corner radius is half the width, so a square icon is a circle: 260 by 260 gets a radius
    // of 130. Callers with a wide icon can set another radius afterwards.
    auto& image = ub::AddImage(ub::Placed(parent, name, anchor, offset, size), ub::Hex("#F28C28"), size.x / 2);
    // Decoration must not catch taps meant for what lies behind it.
    image.raycastTarget = false;
    return image;
}

// Null means the event's content is not loaded. EventScreen turns that into its download view, and
// the tutorial leaves its icons as they are.
std::shared_ptr<app::content::EventResources> LoadedContent(const app::ports::events::EventResourceLoader& loader,
                                                            const std::string& eventId) {
    const auto& loaded = loader.CurrentEventsResources();
    auto it = loaded.find(eventId);
    return it != loaded.end() ? it->second : nullptr;
}

}  // namespace

// ---- EventImageView -------------------------------------------------------------------------------------

void EventImageView::Build(SceneObject& parent, Vector2 offset, float size) {
    _root = &ub::Placed(parent, "eventImageView", {0.5f, 0.5f}, offset, {size, size});
    // Sticker positions and sizes are given for a picture 800 units wide. A gallery cell of 440
    // has a scale of 0.55, so a sticker 200 wide is drawn 110 wide.
    _scale = size / 800.f;
    _background = &ub::AddImage(ub::Stretched(*_root, "background"), ub::Hex("#3A4A5C"), 40);
    _background->raycastTarget = false;
}

// Can be called again with other content: the old stickers are destroyed and new ones built, all
// hidden. Null content leaves just the background, drawn without an atlas. Build has to run first,
// otherwise the resources are stored and nothing is drawn.
void EventImageView::Initialize(std::shared_ptr<app::content::EventResources> resources) {
    _resources = std::move(resources);
    if (!_root) return;
    ApplySpriteLook(*_background, _resources ? _resources->EventResourcesAtlas().get() : nullptr,
                    _resources ? _resources->Background() : std::string());
    // _stages holds bare pointers, so the list is cleared right after the objects behind them are
    // destroyed.
    for (auto* sticker : _stages) sticker->GetSceneObject().GetScene().Destroy(sticker->GetSceneObject());
    _stages.clear();
    if (!_resources) return;
    const auto& stages = _resources->Stages();
    for (std::size_t i = 0; i < stages.size(); ++i) {
        const auto& stage = stages[i];
        auto& object = ub::Placed(*_root, "stage" + std::to_string(i + 1), {0.5f, 0.5f},
                                  {stage.stickerPosition.x * _scale, stage.stickerPosition.y * _scale},
                                  {stage.stickersSize.x * _scale, stage.stickersSize.y * _scale});
        auto& image = ub::AddImage(object, ub::Hex("#FFFFFF40"), 0);
        image.raycastTarget = false;
        // Stickers start hidden. SetupStage turns on the ones that have been reached.
        object.SetActive(false);
        _stages.push_back(&image);
    }
    // Higher layers lie above lower ones.
    std::vector<std::size_t> order(stages.size());
    // Sorts indices rather than _stages itself, which has to stay in stage order because the other
    // methods address it by stage index. Layers 2, 0, 1 give the order 1, 2, 0; each object in
    // turn becomes the last sibling, so stage 0 ends on top. The stable sort keeps equal layers in
    // stage order.
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](auto a, auto b) { return stages[a].layer < stages[b].layer; });
    for (std::size_t k = 0; k < order.size(); ++k) _stages[order[k]]->GetSceneObject().SetAsLastSibling();
}

void EventImageView::SetupStages(int completedStages) {
    // More completed stages than stickers (a changed event) shows every sticker.
    const int n = std::clamp(completedStages, 0, static_cast<int>(_stages.size()));
    for (int i = 0; i < n; ++i) SetupStage(i, false);
}

// Shows the sticker in its locked or unlocked form. An index without a sticker is ignored, as is a
// call before any content was set.
void EventImageView::SetupStage(int index, bool locked) {
    if (!_resources || index < 0 || index >= static_cast<int>(_stages.size())) return;
    auto* image = _stages[static_cast<std::size_t>(index)];
    image->GetSceneObject().SetActive(true);
    ApplySpriteLook(*image, _resources->EventResourcesAtlas().get(),
                    locked ? _resources->GetLockedSticker(index) : _resources->GetUnlockedSticker(index));
}

namespace {

namespace tw = engine::tween;

// A fade of the object's canvas group (added when missing) between two alphas.
tw::TweenPtr Fade(SceneObject& object, float from, float to, float duration) {
    auto* group = object.GetComponent<engine::ui::CanvasGroup>();
    if (!group) group = &object.AddComponent<engine::ui::CanvasGroup>();
    // Set at once, so the object does not appear with its old alpha before the tween takes its
    // first step.
    group->alpha = from;
    engine::scene::ObjectPtr<engine::ui::CanvasGroup> target(group);
    auto tween = tw::TweenManager::Current().FromTo(
        [target](const float& a) {
            // If the group is destroyed while the fade runs, the remaining steps do nothing.
            if (auto* g = target.Get()) g->alpha = a;
        },
        from, to, duration);
    tween->SetEase(tw::Ease::Linear);
    return tween;
}

// Scales width and height alike and keeps depth at 1. The start value is not applied here, only by
// the tween's own steps. The tween is returned so that a caller can chain work to its end.
tw::TweenPtr Scale(SceneObject& object, float from, float to, float duration, tw::Ease ease) {
    engine::scene::ObjectPtr<SceneObject> target(&object);
    auto tween = tw::TweenManager::Current().FromTo(
        [target](const float& v) {
            if (auto* o = target.Get()) o->GetTransform().SetLocalScale({v, v, 1});
        },
        from, to, duration);
    tween->SetEase(ease);
    return tween;
}

// The unlock on the sticker's own objects, so nothing of the view is touched after a wait.
engine::tasks::Task<void> UnlockSticker(engine::scene::ObjectPtr<engine::ui::Image> sticker,
                                        std::shared_ptr<app::content::SpriteAtlas> atlas, std::string locked,
                                        std::string unlocked, Vector2 size, engine::tasks::CancellationToken token) {
    auto* image = sticker.Get();
    if (!image) co_return;
    auto& object = image->GetSceneObject();
    object.SetActive(true);
    // The shine grows over the sticker and fades.
    const float side = std::max(size.x, size.y) * 1.4f;
    // The shine is a square 1.4 times the sticker's longer side: a sticker of 200 by 150 gets one
    // of 280, rounded to a circle.
    auto& shine = ub::Placed(object, "shine", {0.5f, 0.5f}, {0, 0}, {side, side});
    ub::AddImage(shine, ub::Hex("#FFF6C8"), side / 2).raycastTarget = false;
    // ShineDuration is in milliseconds, as Delay wants it, and the tweens take seconds, hence the
    // division by 1000. StickerFadeDuration is already in seconds and is passed as it is.
    Scale(shine, 0.3f, 1.f, EventImageView::ShineDuration / 1000.f, tw::Ease::OutQuad);
    Fade(shine, 0.9f, 0.f, EventImageView::ShineDuration / 1000.f);
    engine::scene::ObjectPtr<SceneObject> shineObject(&shine);
    co_await engine::tasks::Delay(EventImageView::ShineDuration, token);
    // The shine is a child of the sticker and may have gone with it during the wait, so it is
    // reached through a handle.
    if (auto* o = shineObject.Get()) o->Destroy();
    // The pointer taken before the wait may be stale by now, so it is fetched again. The same
    // happens after the later delay.
    image = sticker.Get();
    if (!image) co_return;

    // The locked sticker, copied over the unlocked one, fades out while the sticker pops.
    auto& cover = ub::Stretched(image->GetSceneObject(), "lockedSticker");
    // The cover takes the sticker's present colour and corner radius, so it has to be made before
    // the sticker itself switches to the unlocked look. Both changes happen without a wait between
    // them, so the unlocked sticker is not seen uncovered.
    auto& coverImage = ub::AddImage(cover, image->color, image->cornerRadius);
    coverImage.raycastTarget = false;
    ApplySpriteLook(coverImage, atlas.get(), locked);
    ApplySpriteLook(*image, atlas.get(), unlocked);
    Fade(cover, 1.f, 0.f, EventImageView::StickerFadeDuration)
        ->OnComplete([c = engine::scene::ObjectPtr<SceneObject>(&cover)] {
            if (auto* o = c.Get()) o->Destroy();
        });
    auto pop = Scale(image->GetSceneObject(), 1.f, 1.15f, EventImageView::StickerFadeDuration / 2, tw::Ease::OutQuad);
    // The second half of the pop starts when the first ends. Each takes half of
    // StickerFadeDuration, so growing to 1.15 and shrinking back lasts as long as the cover's
    // fade.
    pop->OnComplete([sticker] {
        if (auto* i = sticker.Get())
            Scale(i->GetSceneObject(), 1.15f, 1.f, EventImageView::StickerFadeDuration / 2, tw::Ease::InQuad);
    });

    // The glare.
    co_await engine::tasks::Delay(EventImageView::DelayForEnableGlare, token);
    image = sticker.Get();
    if (!image) co_return;
    auto& glare = ub::Stretched(image->GetSceneObject(), "glare");
    ub::AddImage(glare, ub::Hex("#FFFFFF73"), image->cornerRadius).raycastTarget = false;
    engine::scene::ObjectPtr<SceneObject> glareObject(&glare);
    co_await engine::tasks::Delay(EventImageView::DelayForDisableGlare, token);
    if (auto* o = glareObject.Get()) o->Destroy();
}

}  // namespace

// Not a coroutine itself: it gathers the sticker handle, atlas, sprite names and scaled size while
// the view is at hand, and returns the task of UnlockSticker. An index without a sticker gives a
// task that is already complete, so callers can await the result in either case.
engine::tasks::Task<void> EventImageView::PlayStageAnimation(int index, engine::tasks::CancellationToken token) {
    if (!_resources || index < 0 || index >= static_cast<int>(_stages.size())) return engine::tasks::CompletedTask();
    const auto& stage = _resources->Stages()[static_cast<std::size_t>(index)];
    auto* image = _stages[static_cast<std::size_t>(index)];
    // Shown locked first when it was not on the picture yet.
    if (!image->GetSceneObject().IsActiveSelf()) SetupStage(index, true);
    return UnlockSticker(image, _resources->EventResourcesAtlas(), _resources->GetLockedSticker(index),
                         _resources->GetUnlockedSticker(index),
                         {stage.stickersSize.x * _scale, stage.stickersSize.y * _scale}, std::move(token));
}

// Changes alpha only and does not activate the sticker. The caller has to run SetupStage first, as
// CheckFinishedStages does.
void EventImageView::PlayAlphaUpAnimation(int index) {
    if (index < 0 || index >= static_cast<int>(_stages.size())) return;
    Fade(_stages[static_cast<std::size_t>(index)]->GetSceneObject(), 0.f, 1.f, StickerFadeDuration);
}

// Hides the stickers but keeps their objects, so SetupStage can turn them on again without a new
// Initialize.
void EventImageView::ResetStages() {
    for (auto* sticker : _stages) sticker->GetSceneObject().SetActive(false);
}

// ---- EventStartScreen -----------------------------------------------------------------------------------

void EventStartScreen::Inject(std::shared_ptr<foundation::ui_core::IUiService> ui,
                              std::shared_ptr<app::ports::events::EventResourceLoader> content) {
    UIQuorvelDialog::Inject(std::move(ui));
    _content = std::move(content);
}

void EventStartScreen::Awake() {
    UIQuorvelDialog::Awake();
    auto& card = CardOf(*this);
    _title = &Label(card, "title", {0.5f, 1}, {0, -120}, {820, 110}, "", 68, kInk, true);
    _icon = &Icon(card, "eventIcon", {0.5f, 1}, {0, -390}, {640, 300});
    _icon->cornerRadius = 60;
    _description = &Label(card, "description", {0.5f, 0.5f}, {0, -60}, {780, 200}, "", 48, kMuted);
    _goToEvent = &MakeButton(card, "goToEventButton", {0.5f, 0}, {0, 320}, {720, 160}, "Go to event", "#66C773");
    _close = &MakeButton(card, "closeButton", {0.5f, 0}, {0, 130}, {720, 140}, "Not now", "#E3DED0", kMuted);
    _hand = &ub::Placed(card, "hand", {0.5f, 0}, {300, 250}, {140, 140});
    ub::AddText(*_hand, "☝", 110, ub::Hex("#F2A33A"), true);
    // Hidden until Initialize finds that this user has not been shown the hand.
    _hand->SetActive(false);
}

void EventStartScreen::OnEnable() {
    UIQuorvelDialog::OnEnable();
    // Bound on every enable and released on every disable, so a screen that is shown again does
    // not collect a second handler per button.
    _goBinding.Bind(_goToEvent, *this, [this] { OnGoToEvent(); });
    _closeBinding.Bind(_close, *this, [this] { OnClose(); });
}

void EventStartScreen::OnDisable() {
    _goBinding.Unbind();
    _closeBinding.Unbind();
    UIQuorvelDialog::OnDisable();
}

void EventStartScreen::Initialize(const std::string& eventName, const std::string& banner,
                                  std::shared_ptr<app::save::User> user,
                                  std::shared_ptr<app::states::AppStateMachine> appStateMachine) {
    _user = std::move(user);
    _stateMachine = std::move(appStateMachine);
    // On the menu, the win-screen record of the last won level is stale.
    if (_user && _stateMachine && _stateMachine->IsCurrent<app::states::MainMenuState>())
        _user->SetWinScreenEventInfo(nullptr);
    // The event name is used twice: alone as the title, and below inserted into the Description
    // format.
    SetEventTitle(_title, eventName);
    ApplySpriteLook(*_icon, _content->BannerAtlas(), banner);
    SetEventTitle(_description, eventName, Description);
    // The hand is marked as shown in the same step that displays it, not when the button is
    // tapped, so closing the screen without a tap counts too.
    if (_user && !_user->EventData().TutorialHandShowed()) {
        _hand->SetActive(true);
        _user->CompleteEventHandTutorial();
    }
}

void EventStartScreen::OnGoToEvent() {
    // The screen stays tappable while it closes. Without this check a second tap would repeat the
    // state change and the hide.
    if (IsClosing() || IsHiding()) return;
    if (_user) {
        // Set before the menu is entered. EventScreen::Initialize clears it again when the event
        // screen opens.
        _user->SetGoToEventClicked(true);
        _user->SetWinScreenEventInfo(nullptr);
    }
    // When the menu is already the current state it is not entered a second time, and only the
    // hide below remains.
    if (_stateMachine && !_stateMachine->IsCurrent<app::states::MainMenuState>())
        _stateMachine->Enter<app::states::MainMenuState>();
    Hide(true);
}

void EventStartScreen::OnClose() {
    if (!IsClosing() && !IsHiding()) OnHideScreenAsync().Forget();
}

// ---- EventFinishedScreen --------------------------------------------------------------------------------

void EventFinishedScreen::Inject(std::shared_ptr<foundation::ui_core::IUiService> ui,
                                 std::shared_ptr<app::ports::events::EventResourceLoader> content) {
    UIQuorvelDialog::Inject(std::move(ui));
    _content = std::move(content);
}

void EventFinishedScreen::Awake() {
    UIQuorvelDialog::Awake();
    auto& card = CardOf(*this);
    SetLocalized(&Label(card, "title", {0.5f, 1}, {0, -120}, {820, 110}, "", 64, kInk, true), "The event has ended");
    _icon = &Icon(card, "eventIcon", {0.5f, 1}, {0, -380}, {640, 300});
    _descriptionObject = &ub::Placed(card, "description", {0.5f, 0.5f}, {0, -80}, {780, 220});
    auto& text = ub::AddText(*_descriptionObject, "", 46, ub::Hex(kMuted));
    text.SetWrap(true);
    SetLocalized(&text, "Not every stage was finished in time. Your picture keeps the stickers you unlocked.");
    // Stays hidden for an event that was completed. Initialize shows it when eventFailed is set.
    _descriptionObject->SetActive(false);
    _ok = &MakeButton(card, "okButton", {0.5f, 0}, {0, 150}, {720, 160}, "OK", "#66C773");
}

void EventFinishedScreen::OnEnable() {
    UIQuorvelDialog::OnEnable();
    _okBinding.Bind(_ok, *this, [this] { OnOk(); });
}

void EventFinishedScreen::OnDisable() {
    _okBinding.Unbind();
    UIQuorvelDialog::OnDisable();
}

void EventFinishedScreen::Initialize(const std::string& banner, int rewardCount, std::shared_ptr<app::save::User>,
                                     bool eventFailed) {
    ApplySpriteLook(*_icon, _content->BannerAtlas(), banner);
    // Kept for OnOk, which decides by it whether a reward screen follows.
    _rewardCount = rewardCount;
    _descriptionObject->SetActive(eventFailed);
}

void EventFinishedScreen::OnOk() {
    if (IsClosing() || IsHiding()) return;
    // The reward screen is opened before this one starts to hide. A count of 0 skips it, so the
    // screen just closes.
    if (_rewardCount != 0) UIService()->ShowScreen<RewardScreen>(RewardScreenPayload{_rewardCount}, false);
    OnHideScreenAsync().Forget();
}

// ---- RewardScreen ---------------------------------------------------------------------------------------

void RewardScreen::Awake() {
    UiScreenPayloaded::Awake();
    auto& card = CardOf(*this);
    SetLocalized(&Label(card, "title", {0.5f, 1}, {0, -110}, {760, 100}, "", 62, kInk, true), "Your reward");
    auto& badge = Icon(card, "hintIcon", {0.5f, 0.5f}, {0, 90}, {260, 260});
    badge.color = ub::Hex("#FACC59");
    ub::AddText(ub::Stretched(badge.GetSceneObject(), "glyph"), "?", 150, ub::Hex("#FFFFFF"), true);
    _counter = &Label(card, "counter", {0.5f, 0.5f}, {0, -130}, {600, 130}, "", 96, kInk, true);
    SetLocalized(&Label(card, "hints", {0.5f, 0.5f}, {0, -230}, {600, 70}, "", 46, kMuted), "Hints");
    _tap = &MakeButton(card, "tapButton", {0.5f, 0}, {0, 120}, {640, 130}, "Tap to continue", "#66C773");
    // The button appears only after the delay in ShowAsync, so the reward cannot be tapped away
    // the moment it opens.
    _tap->GetSceneObject().SetActive(false);
}

void RewardScreen::OnEnable() {
    UiScreenPayloaded::OnEnable();
    _tapBinding.Bind(_tap, *this, [this] { OnTap(); });
}

void RewardScreen::OnDisable() {
    _tapBinding.Unbind();
    // Hidden again for the next showing, which has to go through the delay once more.
    if (_tap) _tap->GetSceneObject().SetActive(false);
    UiScreenPayloaded::OnDisable();
}

engine::tasks::Task<void> RewardScreen::ShowAsync(RewardScreenPayload payload, bool animate) {
    // Set before the show animation starts, so the right number is visible from its first frame: a
    // reward of 3 reads "+3".
    if (_counter) _counter->SetText(screens::FormatArg("+{0}", payload.RewardCount));
    // Both waits are tied to the screen, because the code after them uses its members and the
    // screen may be destroyed in the meantime.
    co_await engine::scene::UntilDestroyed(*this, UiScreenPayloaded::ShowAsync(animate));
    co_await engine::scene::UntilDestroyed(*this, engine::tasks::Delay(TapToContinueDelay));
    if (_tap) _tap->GetSceneObject().SetActive(true);
}

void RewardScreen::OnTap() {
    if (_closing || IsHiding()) return;
    // Set before the callback, so OnClosed runs once even if another tap comes before the screen
    // is gone.
    _closing = true;
    if (OnClosed) OnClosed();
    Hide(true);
}

// ---- TutorialEventScreen --------------------------------------------------------------------------------

void TutorialEventScreen::Inject(std::shared_ptr<foundation::ui_core::IUiService> ui,
                                 std::shared_ptr<app::ports::events::IEventService> events,
                                 std::shared_ptr<app::ports::events::EventResourceLoader> content,
                                 std::shared_ptr<app::ports::analytics::IAnalytics> analytics,
                                 std::shared_ptr<app::ports::ads::IAdsEventsProvider> adsEvents) {
    UIScreen::Inject(std::move(ui));
    _events = std::move(events);
    _content = std::move(content);
    _analytics = std::move(analytics);
    _adsEvents = std::move(adsEvents);
}

void TutorialEventScreen::Awake() {
    UIScreen::Awake();
    auto& card = CardOf(*this);
    SetLocalized(&Label(card, "title", {0.5f, 1}, {0, -110}, {820, 100}, "", 62, kInk, true), "How the event works");
    const char* pages[] = {"Find the event items on the tiles of your levels.",
                           "Match their words to collect the items and fill the stage bar.",
                           "Every full stage unlocks a sticker of the picture and a reward."};
    // The three pages lie in the same place on the card, and ShowPage keeps one of them active.
    // Their icons are collected so that OnEnable can give them the event's sprite.
    for (int i = 0; i < 3; ++i) {
        auto& page = ub::Placed(card, fmt::format("page{}", i + 1), {0.5f, 0.5f}, {0, 40}, {800, 600});
        auto& icon = Icon(page, "icon", {0.5f, 1}, {0, -120}, {200, 200});
        _icons.push_back(&icon);
        auto& text = ub::AddText(ub::Placed(page, "text", {0.5f, 0}, {0, 150}, {780, 240}), "", 48, ub::Hex(kMuted));
        text.SetWrap(true);
        SetLocalized(&text, pages[i]);
        _pages.push_back(&page);
    }
    _tap = &MakeButton(card, "tapButton", {0.5f, 0}, {0, 120}, {640, 130}, "Tap to continue", "#66C773");
}

void TutorialEventScreen::OnEnable() {
    UIScreen::OnEnable();
    _tapBinding.Bind(_tap, *this, [this] { OnTap(); });
    // Every showing starts from the first page, whatever page was open when the screen was last
    // disabled.
    ShowPage(0);
    if (const auto info = _events->EventInfo())
        if (auto resources = LoadedContent(*_content, info->EventId()))
            for (auto* icon : _icons)
                ApplySpriteLook(*icon, resources->EventResourcesAtlas().get(), resources->LevelResource());
    StartAutoTap();
}

void TutorialEventScreen::OnDisable() {
    _tapBinding.Unbind();
    // Makes a pending automatic tap stale, so it does not turn the page of a disabled screen.
    ++_autoTapGeneration;
    UIScreen::OnDisable();
}

void TutorialEventScreen::ShowPage(int page) {
    _page = page;
    for (std::size_t i = 0; i < _pages.size(); ++i) _pages[i]->SetActive(static_cast<int>(i) == page);
}

void TutorialEventScreen::StartAutoTap() {
    // At most one automatic tap is valid: each start takes a new number, and the delayed part acts
    // only if its number is still the latest. autoTapDelay is in seconds and Delay takes
    // milliseconds, so 2 becomes 2000.
    const int generation = ++_autoTapGeneration;
    [](engine::scene::ObjectPtr<TutorialEventScreen> self, int gen, int ms) -> engine::tasks::Task<void> {
        co_await engine::tasks::Delay(ms);
        // The last page, index 2, is not tapped automatically. The player has to close the
        // tutorial by hand.
        if (auto* s = self.Get(); s && s->_autoTapGeneration == gen && s->_page < 2) s->OnTap();
    }(this, generation, static_cast<int>(autoTapDelay * 1000))
                                                                                   .Forget();
}

void TutorialEventScreen::OnTap() {
    // A tap by hand retires the timer of the page being left, otherwise it would fire early on the
    // next one. From page 0 a tap opens page 1 with a new timer, the next opens page 2 without
    // one, and the third reports the step and closes.
    ++_autoTapGeneration;
    if (_page < 2) {
        ShowPage(_page + 1);
        if (_page < 2) StartAutoTap();
        return;
    }
    // Keeps the analytics step and the callback from being sent again by a tap during the hide
    // animation.
    if (IsHiding()) return;
    using Step = app::ports::analytics::TutorialStepParams;
    _analytics->g_tutorial_step(
        {Step::TutorialStepPlacement::Level, 0, 0.0f, _adsEvents->IsAdsRemoved(), Step::Type::EventWithResource});
    // EventScreen::Initialize waits for this callback before it goes on to the stages.
    if (OnTutorialClosed) OnTutorialClosed();
    Hide(true);
}

// ---- StageBar -------------------------------------------------------------------------------------------

void StageBar::Build(SceneObject& parent, Vector2 offset) {
    auto& root = ub::Placed(parent, "stageBar", {0.5f, 0.5f}, offset, {760, 90});
    _width = 640;
    // The bar is 760 wide and the icon fills its first 90 units. The track is 640 wide and shifted
    // by 40, so it runs from 100 to 740 and stays clear of the icon.
    auto& track = ub::AddImage(ub::Placed(root, "track", {0.5f, 0.5f}, {40, 0}, {_width, 56}), ub::Hex("#DAD4C4"), 28);
    track.raycastTarget = false;
    auto& fillObject = ub::Placed(track.GetSceneObject(), "fill", {0, 0.5f}, {0, 0}, {0, 56});
    // With anchor and pivot on the left edge, changing the width alone makes the fill grow to the
    // right.
    fillObject.GetTransform().SetPivot({0, 0.5f});
    _fill = &ub::AddImage(fillObject, ub::Hex("#66C773"), 28);
    _fill->raycastTarget = false;
    _text = &ub::AddText(ub::Stretched(track.GetSceneObject(), "text"), "0/0", 38, ub::Hex(kInk), true);
    _icon = &Icon(root, "icon", {0, 0.5f}, {45, 0}, {90, 90});
}

// The text shows the collected count as it is, except that negative values read 0, while the fill
// stops at the full bar: 12 of 10 reads "12/10" over a full track.
void StageBar::Initialize(const app::content::SpriteAtlas* atlas, const std::string& icon, int all, int collected) {
    if (_icon) ApplySpriteLook(*_icon, atlas, icon);
    if (_text) _text->SetText(fmt::format("{}/{}", std::max(collected, 0), all));
    // The fill agrees with the text until a fill animation takes over.
    SetFill(all, static_cast<float>(collected));
}

// With 3 of 12 the share is 0.25, and the fill is 160 of the track's 640 units wide.
void StageBar::SetFill(int all, float value) {
    // A stage that needs nothing (or less) shows an empty bar.
    const float share = all > 0 ? std::clamp(value / static_cast<float>(all), 0.f, 1.f) : 0.f;
    if (_fill) _fill->GetSceneObject().GetTransform().SetSizeDelta({std::max(share * _width, 0.f), 56});
}

// Reads the share back from the drawn width, so during an animation it gives what is on screen at
// that moment and not the target. Before Build it is 0.
float StageBar::Fill() const { return _fill ? _fill->GetSceneObject().GetTransform().GetRect().width / _width : 0; }

// Moves the fill from start to collected and leaves the text alone, so Initialize has to set the
// text first. Without animation, or with a fillSpeed of 0 or less, the end value is set at once.
engine::tasks::Task<void> StageBar::FillProgressBar(int all, int collected, int start, bool animated,
                                                    engine::tasks::CancellationToken token) {
    auto set = [this, all](float value) { SetFill(all, value); };
    if (!animated || fillSpeed <= 0) {
        set(static_cast<float>(collected));
        co_return;
    }
    // fillSpeed works as a duration here, not as a rate: elapsed is compared with it and grows by
    // a sixtieth per frame. A value of 0.5 takes about 30 frames, and halfway from 2 to 6 the bar
    // stands at 4. The last set after the loop lands exactly on the target.
    float elapsed = 0;
    while (elapsed < fillSpeed) {
        set(start + (collected - start) * std::min(1.f, elapsed / fillSpeed));
        co_await engine::tasks::NextFrame(token);
        elapsed += 1.f / 60.f;
    }
    set(static_cast<float>(collected));
}

// ---- EventScreen ----------------------------------------------------------------------------------------

void EventScreen::Inject(
    std::shared_ptr<foundation::ui_core::IUiService> ui, std::shared_ptr<app::ports::events::IEventService> events,
    std::shared_ptr<app::save::User> user, std::shared_ptr<app::ports::events::EventResourceLoader> content,
    std::shared_ptr<app::states::AppStateMachine> stateMachine, std::shared_ptr<engine::signals::SignalBus> signalBus,
    std::shared_ptr<platform::time::IClock> clock, std::shared_ptr<app::ports::analytics::IAnalytics> analytics,
    std::shared_ptr<app::ports::analytics::IAnalyticsByLevelTypeService> levelAnalytics,
    std::shared_ptr<app::ports::ads::AdsServiceDecorator> ads) {
    UIQuorvelDialog::Inject(std::move(ui));
    _analytics = std::move(analytics);
    _levelAnalytics = std::move(levelAnalytics);
    _ads = std::move(ads);
    _events = std::move(events);
    _user = std::move(user);
    _content = std::move(content);
    _stateMachine = std::move(stateMachine);
    _signalBus = std::move(signalBus);
    _clock = std::move(clock);
}

void EventScreen::Awake() {
    UIQuorvelDialog::Awake();
    auto& card = CardOf(*this);
    _name = &Label(card, "name", {0.5f, 1}, {0, -90}, {760, 100}, "", 66, kInk, true);
    _timer = &Label(card, "timer", {0.5f, 1}, {0, -165}, {600, 60}, "", 40, kMuted, true);
    _close = &MakeButton(card, "closeButton", {1, 1}, {-80, -80}, {100, 100}, "×", "#E3DED0", kMuted, 64);
    _info = &MakeButton(card, "infoButton", {0, 1}, {80, -80}, {100, 100}, "i", "#E3DED0", kMuted, 56);
    _picture.Build(card, {0, 250}, 800);
    // The ready view holds the stage title, bar, status and play button, so they can be swapped as
    // one against the download view.
    _readyView = &ub::Stretched(card, "generalView");
    _stageTitle = &Label(*_readyView, "stageTitle", {0.5f, 0.5f}, {0, -225}, {760, 70}, "", 44, kInk, true);
    _bar.Build(*_readyView, {0, -310});
    _status = &Label(*_readyView, "description", {0.5f, 0.5f}, {0, -400}, {800, 80}, "", 40, kMuted);
    _play = &MakeButton(*_readyView, "playButton", {0.5f, 0}, {0, 150}, {720, 160}, "Play", "#66C773");
    // A child of the card and not of the ready view, so it stays visible when the last stage turns
    // that view off.
    _completeView = &ub::Placed(card, "completeView", {0.5f, 0.5f}, {0, -300}, {800, 140});
    auto& done = ub::AddText(*_completeView, "", 56, ub::Hex("#4A9E57"), true);
    SetLocalized(&done, "Picture complete!");
    _completeView->SetActive(false);
    _downloadView = &ub::Stretched(card, "downloadContentView");
    auto& note = Label(*_downloadView, "text", {0.5f, 0.5f}, {0, -260}, {800, 160}, "", 46, kMuted);
    SetLocalized(&note, "The event's pictures are not on this device yet.");
    _download = &MakeButton(*_downloadView, "downloadButton", {0.5f, 0}, {0, 150}, {720, 160}, "Download", "#3C8DDE");
    _downloadView->SetActive(false);
}

void EventScreen::OnEnable() {
    UIQuorvelDialog::OnEnable();
    _playBinding.Bind(_play, *this, [this] { OnPlay(); });
    _closeBinding.Bind(_close, *this, [this] { OnClose(); });
    _infoBinding.Bind(_info, *this, [this] { OnInfo(); });
    _downloadBinding.Bind(_download, *this, [this] { OnDownload(); });
    // OnDisable cancelled the previous source, so every showing needs a fresh one. It has to be in
    // place before Initialize is called below, which takes its token from here.
    _cancellation = engine::tasks::CancellationTokenSource();
    // A finished download runs Initialize again, this time without the tutorial. A failed one
    // returns to the download view, where the player can try again.
    _downloaded = _signalBus->Subscribe<ES::ContentDownloaded>([this](const ES::ContentDownloaded& s) {
        if (s.ContentAvailable)
            Initialize(false, true).Forget();
        else
            ChangeEventScreenState(false);
    });
    Initialize(true, false).Forget();
    UpdateTimer();
}

void EventScreen::OnDisable() {
    _playBinding.Unbind();
    _closeBinding.Unbind();
    _infoBinding.Unbind();
    _downloadBinding.Unbind();
    _downloaded = {};
    // Ends the delays and waits of Initialize and CheckFinishedStages, which carry this token, so
    // a hidden screen does not go on through the stages.
    _cancellation.Cancel();
    // Sent on every disable, whatever hid the screen. CloseEventScreen, in contrast, is sent only
    // from the close button.
    _signalBus->Fire<EV::OnEventScreenClose>();
    UIQuorvelDialog::OnDisable();
}

// Null both when there is no event and when its content is not loaded. Initialize rules out the
// first case before it calls this.
std::shared_ptr<app::content::EventResources> EventScreen::Content() const {
    const auto info = _events->EventInfo();
    return info ? LoadedContent(*_content, info->EventId()) : nullptr;
}

void EventScreen::UpdateTimer() {
    const auto info = _events->EventInfo();
    if (!info || !_timer) return;
    // Past its end (until the next check finishes it) the event shows no time left.
    const double seconds = std::max(0.0, info->TimeLeft(_clock->LocalNow()).TotalSeconds());
    // Whole seconds choose the format. 90000 is a day or more and reads "1d 1h"; 3725 is less and
    // reads "01:02:05".
    const long total = static_cast<long>(seconds);
    if (total >= 86400)
        _timer->SetText(fmt::format("{}d {}h", total / 86400, (total % 86400) / 3600));
    else
        _timer->SetText(fmt::format("{:02}:{:02}:{:02}", total / 3600, (total % 3600) / 60, total % 60));
}

void EventScreen::ChangeEventScreenState(bool contentAvailable) {
    if (_readyView) _readyView->SetActive(contentAvailable);
    if (_info) _info->SetInteractable(contentAvailable);
    // While a download is running neither view is shown: the content is not there yet, and the
    // button would only start the load again.
    if (_downloadView) _downloadView->SetActive(!contentAvailable && !_content->CurrentEventContentDownloading());
}

// Opens in stages: event name and analytics first, then the content check, the picture, the
// tutorial if it is due, and last the walk through the stages. Without an event it stops at once.
// Without content it stops at the download view, and a later ContentDownloaded signal calls it
// again.
engine::tasks::Task<void> EventScreen::Initialize(bool autoShowTutorial, bool afterDownload) {
    // Ends the request made by EventStartScreen::OnGoToEvent, now that the event screen is open.
    _user->SetGoToEventClicked(false);
    const auto info = _events->EventInfo();
    if (!info) co_return;
    // Taken once, because a later OnEnable replaces the source. This run has to stay tied to the
    // showing that started it.
    const auto token = _cancellation.Token();
    if (_completeView) _completeView->SetActive(info->CompletedAnimationShowed());
    SetEventTitle(_name, info->EventName());
    _analytics->g_regular_event_show(EventParams());
    const auto resources = Content();
    if (!resources) {
        ChangeEventScreenState(false);
        co_return;
    }
    (void)afterDownload;
    ChangeEventScreenState(true);
    _picture.Initialize(resources);
    if (!_user->EventData().TutorialShowed() && autoShowTutorial) {
        // Gives the bar a sensible state behind the tutorial: nothing collected out of what the
        // first stage needs, or 0/0 for an event without stages.
        _bar.Initialize(resources->EventResourcesAtlas().get(), resources->LevelResource(),
                        info->Stages().empty() ? 0 : info->Stages().front().ResourceCount(), 0);
        co_await engine::scene::UntilDestroyed(*this, engine::tasks::Delay(DelayForTutorial, token));
        // Recorded before the tutorial opens, so leaving it halfway does not bring it back on the
        // next visit.
        _user->CompleteEventTutorial();
        auto ui = UIService();
        auto* tutorial = co_await engine::scene::UntilDestroyed(*this, ui->ShowScreenAsync<TutorialEventScreen>());
        if (tutorial) {
            // The flag is shared between the callback and the wait, so it lives on if either the
            // tutorial or this coroutine ends first.
            auto closed = std::make_shared<bool>(false);
            tutorial->OnTutorialClosed = [closed] { *closed = true; };
            // The tutorial can also vanish without its callback, for example when all screens are
            // hidden at once. The second test ends the wait in that case.
            std::function<bool()> done = [closed, ui] { return *closed || !ui->IsScreenShown<TutorialEventScreen>(); };
            co_await engine::scene::UntilDestroyed(*this, engine::tasks::WaitUntil(std::move(done), token));
        }
    }
    // Clears the picture so that the walk below decides afresh which stickers show.
    _picture.ResetStages();
    co_await engine::scene::UntilDestroyed(*this, CheckFinishedStages(token));
}

// Walks the stages in order. Finished ones get their reward or simply their unlocked sticker, and
// the walk goes on. The first unfinished one is the current stage: its bar and texts are set and
// the method returns, so later stages stay hidden.
engine::tasks::Task<void> EventScreen::CheckFinishedStages(engine::tasks::CancellationToken token) {
    auto info = _events->EventInfo();
    const auto resources = Content();
    if (!info || !resources) co_return;
    // A bare pointer into the atlas owned by resources, which this coroutine keeps alive as a
    // local across its waits.
    const auto* atlas = resources->EventResourcesAtlas().get();
    auto& stages = info->Stages();
    for (int i = 0; i < static_cast<int>(stages.size()); ++i) {
        auto& stage = stages[static_cast<std::size_t>(i)];
        // An unfinished stage after the first that is still marked for its first show is held back
        // here, since it fades in further down once its bar has run. The stage at index 0 has no
        // such entrance and is shown locked at once.
        if (!(stage.IsFirstShow() && !stage.Finished() && i != 0)) {
            _picture.SetupStage(i, true);
            if (stage.Finished()) stage.FirstShow();
        }
        // Read anew for each stage, because a rewarded stage resets it. With 4 last shown and 10
        // needed, the bar runs from 4 to 10 and the count goes to 0, so the next stage with 3
        // collected runs from 0 to 3.
        const int lastShown = _user->EventData().EventScreenLastResourceCount();
        if (stage.Finished() && !stage.RewardsReceived()) {
            const bool hint = std::find(stage.Rewards().begin(), stage.Rewards().end(),
                                        app::config::RewardType::Hint) != stage.Rewards().end();
            // Sets the text to the full count first. The animation that follows moves only the
            // fill.
            _bar.Initialize(atlas, resources->LevelResource(), stage.ResourceCount(), stage.ResourceCount());
            co_await _bar.FillProgressBar(stage.ResourceCount(), stage.ResourceCount(), lastShown, true, token);
            _user->UpdateEventScreenLastResourceCount(0);
            // The reward is booked before the sticker animation, so a player who leaves during the
            // animation has it, and on the next visit the stage takes the branch for rewards
            // already received.
            stage.ReceiveReward();
            if (hint)
                _user->ChangeBoosterCount(stage.RewardCount());
            else
                _user->Save();
            co_await engine::scene::UntilDestroyed(*this, _picture.PlayStageAnimation(i, token));
            if (hint) {
                SendAction(app::ports::analytics::RegularEventActionParams::Action::Get);
                UIService()->ShowScreen<RewardScreen>(RewardScreenPayload{stage.RewardCount()}, false);
                // Gives the reward screen time to come up. Tested too early, "not shown" could
                // already be true and the wait below would end before the reward was seen.
                co_await engine::tasks::Delay(DelayInMilliseconds, token);
                auto ui = UIService();
                // Captures the service and not the screen, so the predicate does not depend on
                // this object.
                std::function<bool()> closed = [ui] { return !ui->IsScreenShown<RewardScreen>(); };
                co_await engine::tasks::WaitUntil(std::move(closed), token);
            }
        } else if (stage.Finished()) {
            // The reward was handed out on an earlier visit, so the sticker appears unlocked
            // without the animation.
            _picture.SetupStage(i, false);
        }
        if (stage.Finished()) {
            // With the last stage finished the whole picture is done: the bar is filled without
            // animation, and the completion text takes the place of the ready view with its play
            // button.
            if (i == static_cast<int>(stages.size()) - 1) {
                _bar.Initialize(atlas, resources->LevelResource(), stage.ResourceCount(), stage.ResourceCount());
                co_await _bar.FillProgressBar(stage.ResourceCount(), stage.ResourceCount(), 0, false, token);
                _user->UpdateEventScreenLastResourceCount(stage.ResourceCount());
                if (_completeView) _completeView->SetActive(true);
                if (_readyView) _readyView->SetActive(false);
                _user->CompleteAnimationShowed(info->EventId());
                _ready = true;
            }
            continue;
        }
        // The current stage.
        const int progress = _events->CollectedResourceForStage(info->EventId(), i);
        _bar.Initialize(atlas, resources->LevelResource(), stage.ResourceCount(), progress);
        if (_stageTitle) SetLocalized(_stageTitle, "Stage {0}", std::to_string(i + 1));
        if (_status) SetLocalized(_status, "Collect the items on the tiles of your levels.");
        // Runs from the amount shown on the last visit up to the present one, so the player sees
        // what was gained since. The new amount is stored afterwards as the next starting point.
        co_await _bar.FillProgressBar(stage.ResourceCount(), progress, lastShown, true, token);
        _user->UpdateEventScreenLastResourceCount(progress);
        if (stage.IsFirstShow() && i != 0) {
            // SetupStage activates the sticker, and the fade then starts from alpha 0 before a
            // frame has passed. FirstShow and Save follow so that this entrance is not repeated on
            // the next visit.
            _picture.SetupStage(i, true);
            _picture.PlayAlphaUpAnimation(i);
            stage.FirstShow();
            _user->Save();
        }
        _ready = true;
        co_return;
    }
    // Reached when no stage is current: either all are finished or the event has none.
    _ready = true;
}

// Shared by the show event and by SendAction, so both report the same stage and amounts. Without
// an event the fields keep their defaults.
app::ports::analytics::RegularEventShowParams EventScreen::EventParams() const {
    app::ports::analytics::RegularEventShowParams p;
    const auto info = _events->EventInfo();
    if (!info) return p;
    const auto stage = _events->GetCurrentStageIndexInfo();
    p.regularEventName = info->EventId();
    p.regularEventRewardNumber = stage.Index();
    p.rewardType = stage.Stage.GetRewardsInString();
    p.resourceCount = _user->EventData().CollectedResources();
    return p;
}

void EventScreen::SendAction(app::ports::analytics::RegularEventActionParams::Action action) {
    const auto show = EventParams();
    _analytics->g_regular_event_action(
        {show.regularEventName, show.regularEventRewardNumber, show.rewardType, show.resourceCount, action});
}

namespace {

// The play button's road outlives the screen (it hides every screen first): it holds the services only.
engine::tasks::Task<void> PlayFromEventScreen(
    bool firstPlayLevel, bool continued, std::shared_ptr<app::ports::ads::AdsServiceDecorator> ads,
    std::shared_ptr<app::ports::analytics::IAnalyticsByLevelTypeService> levelAnalytics) {
    // The first level played from the event screen shows no ad.
    if (!firstPlayLevel) co_await ads->ShowInterstitialAsync(app::ports::ads::InterstitialPlacement::EventStart, false);
    // OnPlay has already reported a continued level through ContinueGame, so only a newly started
    // one is reported here.
    if (!continued) levelAnalytics->StartLevelEvent(app::ports::analytics::StartLevelPlacement::EventScreen);
}

}  // namespace

void EventScreen::OnPlay() {
    if (IsClosing() || IsHiding() || _playing) return;
    // A second tap would report, hide and enter gameplay again.
    _playing = true;
    const auto info = _events->EventInfo();
    // A level with saved attempts or words goes on where it was left.
    bool continued = false;
    if (_user->HasLevelProgress()) {
        const auto progress = _user->LevelProgress();
        const bool words = progress && progress->WordsData() && !progress->WordsData()->empty();
        // Progress with no attempts and no words counts as a new start, even though a record
        // exists.
        if (progress && (progress->Attempts() > 0 || words)) {
            continued = true;
            _levelAnalytics->ContinueGame(progress->LevelId().value_or(std::string()));
        }
    }
    SendAction(app::ports::analytics::RegularEventActionParams::Action::Play);
    UIService()->HideAllScreens(false);
    _stateMachine->Enter<app::states::GameplayState>();
    // Read before SetupFirstPlayLevel works on the event, so the decision about the ad rests on
    // the state from before this play.
    const bool firstPlayLevel = info && info->FirstPlayLevel();
    if (firstPlayLevel) _user->SetupFirstPlayLevel(*info);
    PlayFromEventScreen(firstPlayLevel, continued, _ads, _levelAnalytics).Forget();
}

void EventScreen::OnClose() {
    if (IsClosing() || IsHiding()) return;
    SendAction(app::ports::analytics::RegularEventActionParams::Action::Close);
    _signalBus->Fire<EV::CloseEventScreen>();
    OnHideScreenAsync().Forget();
}

void EventScreen::OnInfo() { UIService()->ShowScreen<TutorialEventScreen>(true); }

void EventScreen::OnDownload() {
    const auto info = _events->EventInfo();
    if (!info) return;
    // Started before the state change, which asks the loader whether a download is running and
    // then hides the button. The result comes back through the ContentDownloaded signal.
    _content->LoadRegularEvent(info->EventId(), info->GameplayTutorialShowed()).Forget();
    ChangeEventScreenState(false);
}

// ---- CollectionsScreen ----------------------------------------------------------------------------------

void CollectionsScreen::Inject(std::shared_ptr<foundation::ui_core::IUiService> ui,
                               std::shared_ptr<app::content::CollectionsTabsConfig> tabs) {
    UiScreenPayloaded::Inject(std::move(ui));
    _tabsConfig = std::move(tabs);
}

void CollectionsScreen::Awake() {
    UiScreenPayloaded::Awake();
    auto& card = CardOf(*this);
    SetLocalized(&Label(card, "title", {0.5f, 1}, {0, -90}, {760, 100}, "", 66, kInk, true), "Gallery");
    _close = &MakeButton(card, "closeButton", {1, 1}, {-80, -80}, {100, 100}, "×", "#E3DED0", kMuted, 64);
}

void CollectionsScreen::OnEnable() {
    UiScreenPayloaded::OnEnable();
    _closeBinding.Bind(_close, *this, [this] { OnClose(); });
}

void CollectionsScreen::OnDisable() {
    _closeBinding.Unbind();
    UiScreenPayloaded::OnDisable();
}

void CollectionsScreen::BuildTab(Tab& tab, const app::content::CollectionsTabData& data, int index, int count) {
    auto& card = CardOf(*this);
    // The buttons share a row of 900 units. With three tabs each gets 300, the centres lie at
    // -300, 0 and 300, and the buttons are 284 wide, leaving gaps of 16.
    const float width = 900.f / std::max(count, 1);
    auto& button = MakeButton(card, "tab_" + data.id, {0.5f, 1}, {-450 + width * (index + 0.5f), -210},
                              {width - 16, 100}, data.localizationId, "#E3DED0", kInk, 40);
    if (auto* label = button.GetSceneObject().Find("label"))
        SetEventTitle(label->GetComponent<engine::ui::Text>(), data.localizationId);
    tab.button = &button;
    // All tab areas cover the same place on the card. SwitchTabs makes sure that one shows at a
    // time.
    tab.screen = &ub::Placed(card, "tabScreen_" + data.id, {0.5f, 0.5f}, {0, -120}, {940, 1420});
}

// Takes the list by value, so turning it round leaves the payload's own order untouched.
void CollectionsScreen::FillTab(Tab& tab, std::vector<app::ports::events::CollectionImageData> pictures) {
    // Newest first.
    std::reverse(pictures.begin(), pictures.end());
    const float cell = 440;
    if (pictures.empty()) {
        auto& soon = ub::AddImage(ub::Placed(*tab.screen, "comingSoon", {0.5f, 1}, {0, -cell / 2 - 20}, {cell, cell}),
                                  ub::Hex("#E3DED0"), 40);
        soon.raycastTarget = false;
        auto& text = ub::AddText(ub::Stretched(soon.GetSceneObject(), "comingSoonText"), "", 46, ub::Hex(kMuted), true);
        [](engine::scene::ObjectPtr<engine::ui::Text> label) -> engine::tasks::Task<void> {
            std::string value = co_await screens::LocalizedOrKey(ComingSoonKey);
            // toupper accepts only values that fit an unsigned char, and a plain char may be
            // negative, hence the cast. Just the first byte is changed.
            if (!value.empty()) value[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(value[0])));
            if (auto* l = label.Get()) l->SetText(value);
        }(&text)
                                                                    .Forget();
        return;
    }
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        // Two columns, filled row by row. Cell 0 lies at (-230, -240), cell 1 at (230, -240) and
        // cell 2 starts the next row at (-230, -760).
        const float x = (i % 2 == 0 ? -1.f : 1.f) * (cell / 2 + 10);
        const float y = -(cell / 2 + 20) - static_cast<float>(i / 2) * (cell + 80);
        auto& object = ub::Placed(*tab.screen, fmt::format("cell{}", i), {0.5f, 1}, {x, y}, {cell, cell + 60});
        // The view is needed only while the cell is built. The objects it places are children of
        // the cell, and nothing calls the view after SetupStages.
        EventImageView view;
        view.Build(object, {0, 30}, cell);
        view.Initialize(pictures[i].EventResources);
        view.SetupStages(pictures[i].CompletedStages);
        ub::AddText(ub::Placed(object, "endDate", {0.5f, 0}, {0, 20}, {cell, 50}), pictures[i].EndDate, 36,
                    ub::Hex(kMuted), true);
        auto& button = object.AddComponent<engine::ui::Button>();
        // Each binding has its own allocation, so it stays at a fixed address while the vector
        // grows.
        auto binding = std::make_unique<screens::ButtonBinding>();
        // Copied into the handler, because the list is a parameter and is gone by the time a cell
        // is tapped.
        auto data = pictures[i];
        binding->Bind(&button, *this, [this, data] {
            UIService()->ShowScreen<CollectionImageScreen>(CollectionImageScreenPayload{data}, false);
        });
        _cellBindings.push_back(std::move(binding));
    }
}

// Builds a button and an area for each configured tab and fills it from the payload before the
// show animation starts, so the gallery opens complete. The configuration sets the tabs and their
// order, and the payload only supplies pictures.
engine::tasks::Task<void> CollectionsScreen::ShowAsync(CollectionScreenPayload payload, bool animate) {
    _payload = std::move(payload);
    const auto& tabs = _tabsConfig->TabData();
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        auto tab = std::make_unique<Tab>();
        tab->id = tabs[i].id;
        BuildTab(*tab, tabs[i], static_cast<int>(i), static_cast<int>(tabs.size()));
        // A tab without an entry shows its coming-soon cell.
        const auto* pictures = _payload.ImagesCollections.Find(tabs[i].id);
        FillTab(*tab, pictures ? *pictures : std::vector<app::ports::events::CollectionImageData>{});
        const std::string id = tab->id;
        tab->binding.Bind(tab->button, *this, [this, id] { SwitchTabs(id); });
        _tabs.push_back(std::move(tab));
    }
    // The first configured tab is open at the start. With none configured there is nothing to
    // open.
    if (!_tabs.empty()) SwitchTabs(_tabs.front()->id);
    co_await engine::scene::UntilDestroyed(*this, UiScreenPayloaded::ShowAsync(animate));
}

// Opens the tab with this id and closes the others. An id that matches none leaves every tab
// closed.
void CollectionsScreen::SwitchTabs(const std::string& tabId) {
    for (auto& tab : _tabs) {
        const bool open = tab->id == tabId;
        if (tab->screen) tab->screen->SetActive(open);
        if (tab->button)
            if (auto* image = tab->button->GetSceneObject().GetComponent<engine::ui::Image>())
                image->color = ub::Hex(open ? "#FACC59" : "#E3DED0");
    }
}

void CollectionsScreen::OnClose() {
    if (!IsHiding()) Hide(true);
}

// ---- CollectionImageScreen ------------------------------------------------------------------------------

void CollectionImageScreen::Awake() {
    UiScreenPayloaded::Awake();
    auto& card = CardOf(*this);
    // At 860 units the picture is drawn at a scale of 1.075, slightly larger than on the event
    // screen.
    _picture.Build(card, {0, 60}, 860);
    _date = &Label(card, "dateText", {0.5f, 0}, {0, 110}, {700, 70}, "", 44, kMuted, true);
    _close = &MakeButton(card, "closeButton", {1, 1}, {-70, -70}, {100, 100}, "×", "#E3DED0", kMuted, 64);
}

void CollectionImageScreen::OnEnable() {
    UiScreenPayloaded::OnEnable();
    _closeBinding.Bind(_close, *this, [this] { OnClose(); });
}

void CollectionImageScreen::OnDisable() {
    _closeBinding.Unbind();
    UiScreenPayloaded::OnDisable();
}

engine::tasks::Task<void> CollectionImageScreen::ShowAsync(CollectionImageScreenPayload payload, bool animate) {
    // Initialize creates the stickers that SetupStages then turns on, so the order matters. Both
    // run before the show animation, which therefore starts with the finished picture.
    _picture.Initialize(payload.CollectionImageData.EventResources);
    _picture.SetupStages(payload.CollectionImageData.CompletedStages);
    if (_date) _date->SetText(payload.CollectionImageData.EndDate);
    co_await engine::scene::UntilDestroyed(*this, UiScreenPayloaded::ShowAsync(animate));
}

void CollectionImageScreen::OnClose() {
    if (!IsHiding()) Hide(false);
}

}  // namespace tessaline::features::events
