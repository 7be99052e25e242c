/*
 * Builds the UI of live events from two reusable views, the sticker picture and the stage bar, and
 * the screens that use them. Services reach a screen through Inject, while the values for one
 * showing come through Initialize or a payload handed to ShowAsync. From there control comes back
 * through public On... handlers, and two screens also report their closing through a callback that
 * the opener sets. Scene parts are held as raw pointers that start null, so handlers and setters
 * depend on the layout step having run. Functions that return a Task take their arguments by
 * value, because a coroutine's reference parameter can dangle once it suspends.
 */
#pragma once
// The live events' screens. Their templates hold the dim, the card and its show and close clips; each screen
// lays out its parts on the card when it wakes. Every one of them covers the play field. Main loop only.
//   EventStartScreen     the event-started popup: go to the event, or close.
//   EventFinishedScreen  the event-finished popup; its OK shows the hint boosters granted at the event's end.
//   RewardScreen         counts up the granted hint boosters; a tap closes it once it may.
//   TutorialEventScreen  the event screen's three-page explainer; the first two pages turn by themselves.
//   EventScreen          the event: its picture, the stage bar, the rewards of finished stages, play.
//   CollectionsScreen    the gallery: one tab per collection, finished pictures newest first.
//   CollectionImageScreen one finished picture with its end date.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/content/event_resources.hpp"
#include "app/content/screen_keys.hpp"
#include "app/ports/ads/ads_service_decorator.hpp"
#include "app/ports/ads/i_ads_events_provider.hpp"
#include "app/ports/analytics/i_analytics.hpp"
#include "app/ports/analytics/i_analytics_by_level_type_service.hpp"
#include "app/ports/events/event_resource_loader.hpp"
#include "app/ports/events/i_event_service.hpp"
#include "app/save/user_fwd.hpp"
#include "app/states/app_state_machine.hpp"
#include "engine/core/type_name.hpp"
#include "engine/di/deps.hpp"
#include "engine/signals/signal_bus.hpp"
#include "engine/tasks/cancellation.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "foundation/ui_core/i_ui_service.hpp"
#include "foundation/ui_core/ui_screen_payloaded.hpp"
#include "platform/time/i_clock.hpp"
#include "screens/controls/button_binding.hpp"
#include "screens/dialogs/ui_quorvel_dialog.hpp"

namespace tessaline::features::events {

// The picture of an event: the background and one sticker per stage, drawn as shapes.
class EventImageView {
public:
    // Only Build receives a scene node to attach to, and only Initialize receives the pictures, so
    // both must run before a stage can be set up or animated.
    void Build(engine::scene::SceneObject& parent, engine::scene::Vector2 offset, float size);
    void Initialize(std::shared_ptr<app::content::EventResources> resources);
    void SetupStages(int completedStages);
    void SetupStage(int index, bool locked);
    void ResetStages();
    // The unlock of a stage: a shine over its sticker, the locked sticker giving way to the unlocked one, then a
    // glare over it for a moment. Every wait takes the token.
    engine::tasks::Task<void> PlayStageAnimation(int index, engine::tasks::CancellationToken token);
    // A newly reached stage's locked sticker fades in.
    void PlayAlphaUpAnimation(int index);
    engine::scene::SceneObject* Root() const { return _root; }

    static constexpr int ShineDuration = 500;  // ms
    // A fraction, unlike the neighbouring whole numbers marked as milliseconds; don't pass it
    // where those are expected without converting.
    static constexpr float StickerFadeDuration = 0.4f;
    static constexpr int DelayForEnableGlare = 1000, DelayForDisableGlare = 1500;  // ms

private:
    // The view declares no destructor and frees none of these raw pointers; they are only valid
    // while the scene objects behind them exist.
    engine::scene::SceneObject* _root = nullptr;
    engine::ui::Image* _background = nullptr;
    // Counted from 0, while the current stage in EventScreen::EventParams is counted from 1: the
    // sticker of stage 3 sits at index 2.
    std::vector<engine::ui::Image*> _stages;
    // Shared ownership keeps the event's resources loaded for as long as this view may draw from
    // them, even if the loader lets go of its own reference.
    std::shared_ptr<app::content::EventResources> _resources;
    float _scale = 1;
};

// Unlike the services from Inject, the user and the state machine arrive with each Initialize
// call, so the opener must call it before the go button can lead anywhere.
class EventStartScreen final : public screens::UIQuorvelDialog {
public:
    using Key = app::content::screen_keys::EventStartScreen;
    // {0} stands for the event's name and the b tags are rich text: a name of Spring gives
    // "Congratulations! The <b>Spring</b> event has started!". An edit must keep both the
    // placeholder and the closing tag.
    static constexpr const char* Description = "Congratulations! The <b>{0}</b> event has started!";
    using Dependencies = engine::di::Deps<foundation::ui_core::IUiService, app::ports::events::EventResourceLoader>;
    // The parameters follow the types in Dependencies one for one and in the same order. Adding a
    // service means changing both lists together; the other screens with a Dependencies list keep
    // the same rule.
    void Inject(std::shared_ptr<foundation::ui_core::IUiService> ui,
                std::shared_ptr<app::ports::events::EventResourceLoader> content);
    void Initialize(const std::string& eventName, const std::string& banner, std::shared_ptr<app::save::User> user,
                    std::shared_ptr<app::states::AppStateMachine> appStateMachine);
    void OnGoToEvent();
    void OnClose();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    // The dialog base's confirm and cancel hooks are deliberately empty here: this popup acts
    // through its own two buttons and their bindings, so nothing should be expected to happen
    // through the base hooks.
    void OnConfirm() override {}
    void OnCancel() override {}

private:
    std::shared_ptr<app::ports::events::EventResourceLoader> _content;
    std::shared_ptr<app::save::User> _user;
    std::shared_ptr<app::states::AppStateMachine> _stateMachine;
    engine::ui::Text *_title = nullptr, *_description = nullptr;
    engine::ui::Image* _icon = nullptr;
    engine::scene::SceneObject* _hand = nullptr;
    engine::ui::Button *_goToEvent = nullptr, *_close = nullptr;
    screens::ButtonBinding _goBinding, _closeBinding;
};

// Its state is smaller than the start popup's: of the values given to Initialize, the class has a
// field for the reward count but none for the user or the failed flag. Code that needs either of
// those later, for instance in OnOk, would have to store it first.
class EventFinishedScreen final : public screens::UIQuorvelDialog {
public:
    using Key = app::content::screen_keys::EventFinishedScreen;
    using Dependencies = engine::di::Deps<foundation::ui_core::IUiService, app::ports::events::EventResourceLoader>;
    void Inject(std::shared_ptr<foundation::ui_core::IUiService> ui,
                std::shared_ptr<app::ports::events::EventResourceLoader> content);
    // The hints of `rewardCount` were granted when the event ended; OK only shows them.
    void Initialize(const std::string& banner, int rewardCount, std::shared_ptr<app::save::User> user,
                    bool eventFailed);
    void OnOk();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnConfirm() override {}
    void OnCancel() override {}

private:
    std::shared_ptr<app::ports::events::EventResourceLoader> _content;
    // Kept from Initialize until OK is pressed, because the button handler takes no arguments. It
    // is a number to display, so changing it here alters no balance.
    int _rewardCount = 0;
    engine::ui::Image* _icon = nullptr;
    engine::scene::SceneObject* _descriptionObject = nullptr;
    engine::ui::Button* _ok = nullptr;
    screens::ButtonBinding _okBinding;
};

// Zero is the default, so a payload built without a count announces no boosters.
struct RewardScreenPayload {
    int RewardCount = 0;
};

class RewardScreen final : public foundation::ui_core::UiScreenPayloaded<RewardScreenPayload> {
public:
    using Key = app::content::screen_keys::RewardScreen;
    static constexpr int TapToContinueDelay = 1500;
    using UiScreenPayloaded::ShowAsync;
    // Declaring this overload would hide the base class's other ShowAsync overloads, which is why
    // the using line above brings them back. The default for animate is picked by the static type
    // of the caller's pointer or reference, so it should stay equal to the base's.
    engine::tasks::Task<void> ShowAsync(RewardScreenPayload payload, bool animate = true) override;
    void OnTap();
    // Empty until the opener assigns it, and calling an empty std::function throws, so it has to
    // be tested before use. It holds one callback: a second assignment replaces the first.
    std::function<void()> OnClosed;
    // Opened over the event screen and the finish popup (dialogs).
    bool OpensAboveDialogs() const override { return true; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::ui::Text* _counter = nullptr;
    engine::ui::Button* _tap = nullptr;
    screens::ButtonBinding _tapBinding;
    bool _closing = false;
};

// Both a tap and the automatic turn move the same page number, so the two have to be kept from
// advancing it twice for one page.
class TutorialEventScreen final : public foundation::ui_core::UIScreen {
public:
    using Key = app::content::screen_keys::TutorialEventScreen;
    // A plain per-object field rather than a constant, so it can be changed on one screen; a new
    // value matters only to waits started after the change.
    float autoTapDelay = 1;
    using Dependencies = engine::di::Deps<foundation::ui_core::IUiService, app::ports::events::IEventService,
                                          app::ports::events::EventResourceLoader, app::ports::analytics::IAnalytics,
                                          app::ports::ads::IAdsEventsProvider>;
    void Inject(std::shared_ptr<foundation::ui_core::IUiService> ui,
                std::shared_ptr<app::ports::events::IEventService> events,
                std::shared_ptr<app::ports::events::EventResourceLoader> content,
                std::shared_ptr<app::ports::analytics::IAnalytics> analytics,
                std::shared_ptr<app::ports::ads::IAdsEventsProvider> adsEvents);
    void OnTap();
    // Set by the opener and empty by default, so it needs a check before the call, as with
    // RewardScreen::OnClosed.
    std::function<void()> OnTutorialClosed;
    // Counted from 0: the first page is 0 and, with three pages, the last is 2.
    int Page() const { return _page; }
    // Opened over the event screen (a dialog), at its first visit and from its info button.
    bool OpensAboveDialogs() const override { return true; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void ShowPage(int page);
    void StartAutoTap();
    std::shared_ptr<app::ports::events::IEventService> _events;
    std::shared_ptr<app::ports::analytics::IAnalytics> _analytics;
    std::shared_ptr<app::ports::ads::IAdsEventsProvider> _adsEvents;
    std::shared_ptr<app::ports::events::EventResourceLoader> _content;
    std::vector<engine::scene::SceneObject*> _pages;
    std::vector<engine::ui::Image*> _icons;
    engine::ui::Button* _tap = nullptr;
    screens::ButtonBinding _tapBinding;
    int _page = 0;
    // This class holds no cancellation source, so this number is the one field that can tell an
    // older pending page turn from a newer one. Code that starts or invalidates a turn must keep
    // it in step.
    int _autoTapGeneration = 0;
};

// The stage progress bar: "collected/needed" and a fill that runs over fillSpeed seconds.
class StageBar {
public:
    // A duration despite its name: a larger value makes the bar slower, so 2 takes twice as long
    // as 1.
    float fillSpeed = 1;
    void Build(engine::scene::SceneObject& parent, engine::scene::Vector2 offset);
    void Initialize(const app::content::SpriteAtlas* atlas, const std::string& icon, int all, int collected);
    // The run begins at start and ends at collected, both measured against all: with all 10, start
    // 2 and collected 5 it covers three tenths of the bar. The token lets the owner stop a run
    // that is still under way.
    engine::tasks::Task<void> FillProgressBar(int all, int collected, int start, bool animated,
                                              engine::tasks::CancellationToken token);
    float Fill() const;
    // Returns an empty string while the text object has not been created, so it can be called
    // before Build.
    std::string Text() const { return _text ? _text->GetText() : std::string(); }

private:
    // The value is a float on the same scale as all, so an animation can draw positions between
    // whole counts, such as 2.5 out of 10.
    void SetFill(int all, float value);
    engine::ui::Image *_fill = nullptr, *_icon = nullptr;
    engine::ui::Text* _text = nullptr;
    float _width = 0;
};

// Combines the picture, the bar and the views for different states of the event. It is the one
// screen here with its own cancellation source and signal subscription, since its stage animations
// and downloads can outlast a single call.
class EventScreen final : public screens::UIQuorvelDialog {
public:
    using Key = app::content::screen_keys::EventScreen;
    static constexpr int DelayInMilliseconds = 100;
    static constexpr int DelayForTutorial = 300;
    using Dependencies =
        engine::di::Deps<foundation::ui_core::IUiService, app::ports::events::IEventService, app::save::User,
                         app::ports::events::EventResourceLoader, app::states::AppStateMachine,
                         engine::signals::SignalBus, platform::time::IClock, app::ports::analytics::IAnalytics,
                         app::ports::analytics::IAnalyticsByLevelTypeService, app::ports::ads::AdsServiceDecorator>;
    void Inject(std::shared_ptr<foundation::ui_core::IUiService> ui,
                std::shared_ptr<app::ports::events::IEventService> events, std::shared_ptr<app::save::User> user,
                std::shared_ptr<app::ports::events::EventResourceLoader> content,
                std::shared_ptr<app::states::AppStateMachine> stateMachine,
                std::shared_ptr<engine::signals::SignalBus> signalBus, std::shared_ptr<platform::time::IClock> clock,
                std::shared_ptr<app::ports::analytics::IAnalytics> analytics,
                std::shared_ptr<app::ports::analytics::IAnalyticsByLevelTypeService> levelAnalytics,
                std::shared_ptr<app::ports::ads::AdsServiceDecorator> ads);

    // The task works on this screen's own fields, so the screen must stay alive until it finishes
    // or is cancelled.
    engine::tasks::Task<void> Initialize(bool autoShowTutorial, bool afterDownload);
    void OnPlay();
    void OnClose();
    void OnInfo();
    void OnDownload();
    const StageBar& Bar() const { return _bar; }
    bool Ready() const { return _ready; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnConfirm() override {}
    void OnCancel() override {}

private:
    engine::tasks::Task<void> CheckFinishedStages(engine::tasks::CancellationToken token);
    // One flag cannot choose among the three view roots, so whether the event is complete has to
    // be learned from something other than this argument.
    void ChangeEventScreenState(bool contentAvailable);
    void UpdateTimer();
    std::shared_ptr<app::content::EventResources> Content() const;
    // The event's id, its current stage (1-based) with that stage's rewards, and the banked total.
    app::ports::analytics::RegularEventShowParams EventParams() const;
    void SendAction(app::ports::analytics::RegularEventActionParams::Action action);

    std::shared_ptr<app::ports::analytics::IAnalytics> _analytics;
    std::shared_ptr<app::ports::analytics::IAnalyticsByLevelTypeService> _levelAnalytics;
    std::shared_ptr<app::ports::ads::AdsServiceDecorator> _ads;
    std::shared_ptr<app::ports::events::IEventService> _events;
    std::shared_ptr<app::save::User> _user;
    std::shared_ptr<app::ports::events::EventResourceLoader> _content;
    std::shared_ptr<app::states::AppStateMachine> _stateMachine;
    std::shared_ptr<engine::signals::SignalBus> _signalBus;
    std::shared_ptr<platform::time::IClock> _clock;
    engine::ui::Text *_name = nullptr, *_timer = nullptr, *_stageTitle = nullptr, *_status = nullptr;
    engine::scene::SceneObject *_readyView = nullptr, *_downloadView = nullptr, *_completeView = nullptr;
    engine::ui::Button *_play = nullptr, *_close = nullptr, *_info = nullptr, *_download = nullptr;
    screens::ButtonBinding _playBinding, _closeBinding, _infoBinding, _downloadBinding;
    EventImageView _picture;
    StageBar _bar;
    // Source for the tokens that the stage check, the sticker animation and the bar's fill take.
    // Members are destroyed in reverse order, so it goes before the picture and the bar declared
    // above it.
    engine::tasks::CancellationTokenSource _cancellation;
    // Declared after the signal bus, so on destruction the subscription goes first, while this
    // screen still holds its reference to the bus. Keep that order when moving fields.
    engine::signals::Subscription _downloaded;
    bool _ready = false;
    bool _playing = false;
};

struct CollectionScreenPayload {
    // The field has the same name as its type, so the type must stay qualified; unqualified, the
    // name would change meaning inside the struct and compilers may reject it.
    app::ports::events::ImagesCollections ImagesCollections;
};

struct CollectionImageScreenPayload {
    app::ports::events::CollectionImageData CollectionImageData;
};

// Takes its tabs from injected configuration and its pictures from the payload, so the tab list is
// the same for each showing while the contents can differ.
class CollectionsScreen final : public foundation::ui_core::UiScreenPayloaded<CollectionScreenPayload> {
public:
    using Key = app::content::screen_keys::CollectionsScreen;
    static constexpr const char* ComingSoonKey = "coming soon";
    using Dependencies = engine::di::Deps<foundation::ui_core::IUiService, app::content::CollectionsTabsConfig>;
    void Inject(std::shared_ptr<foundation::ui_core::IUiService> ui,
                std::shared_ptr<app::content::CollectionsTabsConfig> tabs);
    using UiScreenPayloaded::ShowAsync;
    engine::tasks::Task<void> ShowAsync(CollectionScreenPayload payload, bool animate = true) override;
    void SwitchTabs(const std::string& tabId);
    void OnClose();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // The id links a tab to its configuration and is what SwitchTabs receives. The button and the
    // page root are scene objects the tab only points to, while the binding belongs to it.
    struct Tab {
        std::string id;
        engine::ui::Button* button = nullptr;
        engine::scene::SceneObject* screen = nullptr;
        screens::ButtonBinding binding;
    };
    void BuildTab(Tab& tab, const app::content::CollectionsTabData& data, int index, int count);
    // The list comes by value, so it can be reordered, for example newest first, without
    // disturbing the stored payload.
    void FillTab(Tab& tab, std::vector<app::ports::events::CollectionImageData> pictures);

    std::shared_ptr<app::content::CollectionsTabsConfig> _tabsConfig;
    CollectionScreenPayload _payload;
    // Each tab has its own allocation, so growing the vector moves only pointers. References to a
    // Tab, such as the one BuildTab receives, and the binding inside it keep their address.
    std::vector<std::unique_ptr<Tab>> _tabs;
    // One binding per bound picture cell, held here because the cells themselves are not kept as
    // fields. Being declared after the tabs, they are destroyed before them.
    std::vector<std::unique_ptr<screens::ButtonBinding>> _cellBindings;
    engine::ui::Button* _close = nullptr;
    screens::ButtonBinding _closeBinding;
};

// Has no service list of its own: what it shows comes from the payload, drawn with the same
// picture view as the event screen.
class CollectionImageScreen final : public foundation::ui_core::UiScreenPayloaded<CollectionImageScreenPayload> {
public:
    using Key = app::content::screen_keys::CollectionImageScreen;
    using UiScreenPayloaded::ShowAsync;
    engine::tasks::Task<void> ShowAsync(CollectionImageScreenPayload payload, bool animate = true) override;
    void OnClose();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    EventImageView _picture;
    engine::ui::Text* _date = nullptr;
    engine::ui::Button* _close = nullptr;
    screens::ButtonBinding _closeBinding;
};

}  // namespace tessaline::features::events

// The names are given at global scope with fully qualified types, for the screens only and not for
// the two helper views. Each string is a literal, so renaming or moving a class does not update
// it; both arguments must be edited together.
TESSALINE_TYPE_NAME(tessaline::features::events::TutorialEventScreen, "tessaline.features.events.TutorialEventScreen");
TESSALINE_TYPE_NAME(tessaline::features::events::EventScreen, "tessaline.features.events.EventScreen");
TESSALINE_TYPE_NAME(tessaline::features::events::EventStartScreen, "tessaline.features.events.EventStartScreen");
TESSALINE_TYPE_NAME(tessaline::features::events::EventFinishedScreen, "tessaline.features.events.EventFinishedScreen");
TESSALINE_TYPE_NAME(tessaline::features::events::RewardScreen, "tessaline.features.events.RewardScreen");
TESSALINE_TYPE_NAME(tessaline::features::events::CollectionsScreen, "tessaline.features.events.CollectionsScreen");
TESSALINE_TYPE_NAME(tessaline::features::events::CollectionImageScreen,
                    "tessaline.features.events.CollectionImageScreen");
