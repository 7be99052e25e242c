/*
 * Lets the player take or pass over a bonus level, and leads on after one is skipped or won. The
 * three screens take their services in Inject and their scene references in Deserialize, and both
 * must have run before a screen is shown, because showing it fills the views and binds the
 * buttons. The popup and the win screen turn a list of quotes into a row of entries through
 * FitList, which reuses what is there and makes more from a template. A tap first passes a guard
 * on _exiting; then a free coroutine, given its own copies of the services, shows an ad and moves
 * the state machine. Closing the popup needs no ad: it moves the saved bonus progress on and
 * hides.
 */
#include "features/daily_bonus/screens/bonus_level_screens.hpp"

#include <fmt/format.h>

#include "app/config/config_providers.hpp"
#include "app/save/user.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "app/states/level_play_states.hpp"
#include "app/states/menu_states.hpp"
#include "engine/scene/template_instantiator.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"
#include "engine/localization/localization_settings.hpp"
#include "screens/controls/localized_text.hpp"
#include "screens/controls/template_refs.hpp"

namespace tessaline::features::daily_bonus {

namespace {
namespace keys = app::content::screen_keys;
using app::ports::ads::InterstitialPlacement;
using app::signals::GameplaySignal;
using screens::RefComponent;
using screens::RefObject;
using screens::SetActive;

// Localization table whose keys are quote ids written as decimal text, so quote 12 is looked up
// under "12".
constexpr const char* kQuotesTable = "Quotes";

auto Log() { return foundation::logging::LogManager::GetLogger("BonusLevelScreens"); }

// The quote's name in the player's language (the quotes table by quote id), else the authored name.
void SetQuoteName(engine::ui::Text* label, const std::string& prefix, const std::string& name, int quoteId) {
    // The authored name goes in at once, so the label has text while the lookup runs and keeps it
    // if the lookup fails or comes back empty.
    if (!label) return;
    label->SetText(prefix + name);
    auto* settings = engine::localization::LocalizationSettings::Instance();
    // Ids of zero or below have no table entry to ask for; they keep the authored name, as does a
    // game without the table.
    if (!settings || quoteId <= 0 || !settings->HasTable(kQuotesTable)) return;
    // The lambda captures nothing on purpose: the closure is gone after this statement while the
    // coroutine may still be suspended. What it needs comes in as by-value parameters, which live
    // in the coroutine frame. The label is passed as an ObjectPtr so that its loss can be noticed
    // after the wait.
    [](engine::scene::ObjectPtr<engine::ui::Text> target, engine::localization::LocalizationSettings* table,
       std::string p, std::string key) -> engine::tasks::Task<void> {
        std::string text;
        try {
            text = co_await table->GetLocalizedStringAsync(kQuotesTable, key);
        } catch (const std::exception& e) {
            // A failed lookup ends here as a warning. The text stays empty, so the check below
            // leaves the authored name alone.
            foundation::logging::LogWarning(Log(), "Lookup of quote {0} failed: {1}", key, e.what());
        }
        // The label may have been destroyed during the wait, so it is fetched again here. The
        // prefix is put back in front, since SetText replaces the whole string.
        if (auto* t = target.Get(); t && !text.empty()) t->SetText(p + text);
    }(label, settings, prefix, std::to_string(quoteId))
                                              .Forget();
}

// Returns null when the field is absent, is not an object or does not parse; only the last is
// logged. FitList takes null to mean that the list cannot grow, so a screen with enough authored
// entries works without a template.
std::shared_ptr<const engine::scene::ObjectTemplate> InlineTemplate(const nlohmann::json& fields, const char* key,
                                                                    const char* name) {
    auto it = fields.find(key);
    if (it == fields.end() || !it->is_object()) return nullptr;
    std::string error;
    auto parsed = engine::scene::ObjectTemplate::Parse(*it, name, &error);
    if (!parsed) foundation::logging::LogError(Log(), "The {0} template does not parse: {1}", name, error);
    return parsed;
}

// Hides the entries beyond `count`, and makes the missing ones from the template under the parent.
template <class T>
void FitList(std::vector<engine::scene::ObjectPtr<T>>& list, std::size_t count,
             const std::shared_ptr<const engine::scene::ObjectTemplate>& tmpl, engine::scene::SceneObject* parent,
             const engine::scene::ComponentRegistry& registry) {
    // Entries whose object has been destroyed go first, because the loops below dereference the
    // rest without a check and the size must count usable entries only.
    std::erase_if(list, [](const auto& entry) { return !entry; });
    // Surplus entries are hidden, not destroyed, so a longer list can use them again. With 5
    // entries and a count of 3, entries 3 and 4 are switched off here and 0 to 2 are switched on
    // at the end.
    for (std::size_t i = count; i < list.size(); ++i) list[i]->GetSceneObject().SetActive(false);
    // Without a template or a parent the list stays shorter than count. Callers therefore have to
    // bound their loops by the list size as well as by their own data.
    if (list.size() < count && (!tmpl || !parent)) {
        foundation::logging::LogError(Log(), "{0} entries wanted, {1} authored and no template to make more", count,
                                      list.size());
        return;
    }
    engine::scene::TemplateInstantiator instantiator(registry);
    while (list.size() < count) {
        auto& made = instantiator.Instantiate(*tmpl, parent->GetScene(), parent);
        // The number is the index the entry is about to get: growing from 2 to 4 entries adds the
        // suffixes 2 and 3.
        made.SetName(tmpl->GetName() + std::to_string(list.size()));
        auto* component = made.GetComponent<T>();
        if (!component) {
            foundation::logging::LogError(Log(), "The template {0} has no entry component", tmpl->GetName());
            // The fresh object is removed so that no stray stays under the parent. Going on would
            // repeat the same failure, as the list would never reach count.
            parent->GetScene().Destroy(made);
            return;
        }
        list.emplace_back(component);
    }
    // Reused entries may have been hidden by an earlier, shorter list, so the first count entries
    // are switched on whether old or new.
    for (std::size_t i = 0; i < count; ++i) list[i]->GetSceneObject().SetActive(true);
}
}  // namespace

// ---- quote icon and quote block --------------------------------------------------------------------------

void BonusLevelQuoteIcon::Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) {
    innerFrameImage = RefComponent<engine::ui::Image>(fields, "innerFrameImage", ctx);
    quoteCategoryImage = RefComponent<engine::ui::Image>(fields, "quoteCategoryImage", ctx);
    quoteCategoryText = RefComponent<engine::ui::Text>(fields, "quoteCategoryText", ctx);
}

// Each reference is tested on its own, so an icon authored without a frame, image or label still
// shows the rest. The colour goes to the frame only.
void BonusLevelQuoteIcon::Init(const std::string& icon, const engine::scene::Color& color,
                               const std::string& quoteCategory, int quoteId) {
    if (auto* frame = innerFrameImage.Get()) frame->color = color;
    if (auto* image = quoteCategoryImage.Get()) image->sprite = icon;
    SetQuoteName(quoteCategoryText.Get(), "", quoteCategory, quoteId);
}

void WinScreenQuoteBlock::Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) {
    quoteIcon = RefComponent<engine::ui::Image>(fields, "quoteIcon", ctx);
    quoteText = RefComponent<engine::ui::Text>(fields, "quoteText", ctx);
    quoteCategoryText = RefComponent<engine::ui::Text>(fields, "quoteCategoryText", ctx);
}

void WinScreenQuoteBlock::Init(const std::string& icon, const std::string& text, const std::string& quoteName,
                               int quoteId) {
    if (auto* image = quoteIcon.Get()) image->sprite = icon;
    if (auto* label = quoteText.Get()) label->SetText(text);
    // The dash and blank are passed as a prefix, not joined to the name, so that they survive the
    // switch to the localized name: "Hope" shows as "— Hope", and its translation gets the same
    // dash.
    SetQuoteName(quoteCategoryText.Get(), std::string(Dash) + " ", quoteName, quoteId);
}

// ---- BonusLevelAnnouncementPopUp --------------------------------------------------------------------------

void BonusLevelAnnouncementPopUp::Inject(Dependencies deps) {
    _deps = std::move(deps);
    // Reads from _deps, because the parameter has been moved from by now.
    UIQuorvelDialog::Inject(_deps.Get<foundation::ui_core::IUiService>());
}

void BonusLevelAnnouncementPopUp::Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) {
    UIQuorvelDialog::Deserialize(fields, ctx);
    closeButton = RefComponent<engine::ui::Button>(fields, "closeButton", ctx);
    playButton = RefComponent<engine::ui::Button>(fields, "playButton", ctx);
    quoteIconsParent = RefObject(fields, "quoteIconsParent", ctx);
    iconTemplate = InlineTemplate(fields, "iconTemplate", "QuoteIcon");
    // Cleared first so that reading the fields again does not list the same icons twice. Authored
    // objects that are missing or lack the icon component are left out, which makes the list
    // shorter than the authored one.
    quoteIconsList.clear();
    for (auto& icon : screens::RefObjects(fields, "quoteIconsList", ctx))
        if (auto* c = icon ? icon->GetComponent<BonusLevelQuoteIcon>() : nullptr) quoteIconsList.emplace_back(c);
}

// Runs each time the popup is enabled, so it lifts the exit guard, binds the buttons and asks the
// manager for the offer anew. The icons and the analytics event both use the offer stored here, so
// it has to be fetched before them.
void BonusLevelAnnouncementPopUp::OnEnable() {
    UIQuorvelDialog::OnEnable();
    _exiting = false;
    _deps.Get<app::save::User>()->ResetLastTimeBonusLevels();
    _closeBinding.Bind(closeButton.Get(), *this, [this] { OnCloseButton(); });
    _playBinding.Bind(playButton.Get(), *this, [this] { OnPlayButton(); });
    auto next = _deps.Get<app::ports::daily_bonus::IBonusLevelManager>()->GetNextLevelCategories();
    if (!next.quoteIds) foundation::logging::LogWarning(Log(), "The bonus offer has no next bonus level to show");
    // Without quote ids the list is empty: LayoutIcons then hides the icons, and the popup still
    // opens and reports its themes.
    _quoteCategoryIDs = next.quoteIds.value_or(std::vector<int>{});
    _allLevelQuoteThemes = std::move(next.themes);
    LayoutIcons();
    _deps.Get<app::ports::daily_bonus::IBonusLevelManager>()->BonusLevelsAnalytics().SendBonusLevelProposalShow(
        _allLevelQuoteThemes);
}

void BonusLevelAnnouncementPopUp::OnDisable() {
    // The bound handlers capture this, so they are taken off as soon as the popup is disabled;
    // OnEnable binds them again.
    _closeBinding.Unbind();
    _playBinding.Unbind();
    UIQuorvelDialog::OnDisable();
}

// Goes from quote id to name in the quotes database, and from that name to the icon, colour and
// category in the config. Entry i shows id i, so the icons keep the order of the offer.
void BonusLevelAnnouncementPopUp::LayoutIcons() {
    FitList(quoteIconsList, _quoteCategoryIDs.size(), iconTemplate, quoteIconsParent.Get(),
            *_deps.Get<engine::scene::ComponentRegistry>());
    const auto& config = *_deps.Get<BonusLevelConfig>();
    // The second bound matters when FitList could not make enough entries: with 4 ids and 3 icons,
    // the fourth id is not shown.
    for (std::size_t i = 0; i < _quoteCategoryIDs.size() && i < quoteIconsList.size(); ++i) {
        const int id = _quoteCategoryIDs[i];
        const std::string name = _deps.Get<configs::SOQuotesDatabase>()->GetQuoteDataById(id).quote;
        if (name.empty()) foundation::logging::LogError(Log(), "No category name was found by ID {0}", id);
        const QuoteVisualConfig* visual = config.GetQuoteVisualByCategoryName(name);
        if (!visual) continue;
        quoteIconsList[i]->Init(visual->icon, visual->color, visual->quoteCategory, id);
    }
}

std::vector<BonusLevelQuoteIcon*> BonusLevelAnnouncementPopUp::ShownIcons() const {
    std::vector<BonusLevelQuoteIcon*> out;
    // quoteIconsList also holds the spare entries that FitList hid, so the active flag tells which
    // ones belong to the current offer.
    for (const auto& icon : quoteIconsList)
        if (icon && icon->GetSceneObject().IsActiveSelf()) out.push_back(icon.Get());
    return out;
}

// Shared by both buttons, so close and play cannot both go ahead. It also refuses while the dialog
// is already closing for another reason. After a true result the guard stays set until OnEnable or
// a refused reward lifts it.
bool BonusLevelAnnouncementPopUp::BeginExit() {
    if (_exiting || IsClosing()) return false;
    _exiting = true;
    if (auto* b = closeButton.Get()) b->SetInteractable(false);
    if (auto* b = playButton.Get()) b->SetInteractable(false);
    return true;
}

void BonusLevelAnnouncementPopUp::OnCloseButton() {
    if (!BeginExit()) return;
    auto manager = _deps.Get<app::ports::daily_bonus::IBonusLevelManager>();
    // Sent with the themes stored in OnEnable, which still describe the offer on screen, before
    // the progress below moves past it.
    manager->BonusLevelsAnalytics().SendBonusLevelActionEvent(app::ports::analytics::BonusOfferAction::Close,
                                                              _allLevelQuoteThemes);
    // The offered bonus level is passed over.
    auto user = _deps.Get<app::save::User>();
    user->IncrementBonusLevelProgress();
    user->ResetBonusLevelRestartFlag();
    // Comes after both changes, so that the checkpoint covers the new progress and the cleared
    // restart flag together.
    user->Checkpoint();
    OnHideScreenAsync().Forget();
}

namespace {
// Runs on after the popup is gone: it holds the services, never the popup.
engine::tasks::Task<void> StartBonusLevel(std::shared_ptr<platform::storage::IKeyValueStore> store,
                                          std::shared_ptr<app::ports::ads::AdsServiceDecorator> ads,
                                          std::shared_ptr<engine::signals::SignalBus> bus,
                                          std::shared_ptr<app::states::IScreenFlow> screens,
                                          std::shared_ptr<app::states::AppStateMachine> machine,
                                          std::shared_ptr<app::ports::daily_bonus::IBonusLevelManager> manager,
                                          std::string themes, std::function<void()> refused) {
    // Written before the ad opens, while the matching signal below is fired once the ad has ended.
    // Both happen whatever the result of the ad.
    store->SetInt(BonusLevelAnnouncementPopUp::kIgnoreKey, 1);
    auto video = ads->ShowRewardedVideoAsync(BonusLevelAnnouncementPopUp::RewardedPlacement, false);
    const bool rewarded = co_await std::move(video);
    // Fired ahead of the reward check so that the refused path, which returns early, sends it too.
    bus->Fire<GameplaySignal::IgnoreForceMainMenu>();
    if (!rewarded) {
        ads->ShowNoInternetConnectionPopupForRewardCheck();
        // Gives the buttons back only after the popup for the missing reward has been requested.
        refused();
        co_return;
    }
    // From here on the announcement popup may be gone, which is why the themes for the last event
    // were passed in by value.
    screens->HideAllScreens(false);
    machine->Enter<app::states::BonusLevelState>();
    manager->BonusLevelsAnalytics().SendBonusLevelActionEvent(app::ports::analytics::BonusOfferAction::Unlock, themes);
}
}  // namespace

void BonusLevelAnnouncementPopUp::OnPlayButton() {
    if (!BeginExit()) return;
    // Without the reward the popup stays and takes taps again.
    const engine::scene::ObjectPtr<BonusLevelAnnouncementPopUp> self(this);
    // Captures an ObjectPtr in place of this, because the popup can be destroyed while the ad
    // runs; the callback then does nothing. Otherwise it undoes BeginExit in full: the guard and
    // both buttons, so the player can try again or close.
    auto refused = [self] {
        if (auto* popup = self.Get()) {
            popup->_exiting = false;
            if (auto* b = popup->closeButton.Get()) b->SetInteractable(true);
            if (auto* b = popup->playButton.Get()) b->SetInteractable(true);
        }
    };
    StartBonusLevel(_deps.Get<platform::storage::IKeyValueStore>(), _deps.Get<app::ports::ads::AdsServiceDecorator>(),
                    _deps.Get<engine::signals::SignalBus>(), _deps.Get<app::states::IScreenFlow>(),
                    _deps.Get<app::states::AppStateMachine>(), _deps.Get<app::ports::daily_bonus::IBonusLevelManager>(),
                    _allLevelQuoteThemes, refused)
        .Forget();
}

// ---- BonusLevelSkipScreen ---------------------------------------------------------------------------------

void BonusLevelSkipScreen::Inject(Dependencies deps) {
    _deps = std::move(deps);
    UIScreen::Inject(_deps.Get<foundation::ui_core::IUiService>());
}

void BonusLevelSkipScreen::Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) {
    UIScreen::Deserialize(fields, ctx);
    continueButton = RefComponent<engine::ui::Button>(fields, "continueButton", ctx);
    percentDescription = RefComponent<engine::ui::Text>(fields, "percentDescription", ctx);
}

void BonusLevelSkipScreen::OnShow() {
    // The guard and the button are reset on each show, since OnContinueButton leaves both in the
    // used state.
    _exiting = false;
    if (auto* b = continueButton.Get()) b->SetInteractable(true);
    _continueBinding.Bind(continueButton.Get(), *this, [this] { OnContinueButton(); });
    // Placed after the button is bound, so that switching the statistics off leaves only the
    // percentage text untouched and the player can still continue.
    if (!_deps.Get<app::config::PercentStatisticsConfigProvider>()->GetConfigInstance().LooseFakesStatistics()) return;
    // The sequence position of the level just skipped.
    const int skipped = _deps.Get<app::save::User>()->BonusLevelData().LevelIndex() - 1;
    // The saved index already points past the skipped level: with an index of 5, the percentage
    // shown is the one for 4.
    screens::SetLocalizedLabel(percentDescription, "Only {0}% beat this level",
                               app::config::PercentStatisticsConfig::GetLooseStatisticNumber(skipped));
}

void BonusLevelSkipScreen::OnHide() { _continueBinding.Unbind(); }

namespace {
// The result of the interstitial is dropped, so the menu follows whether or not an ad was shown.
// The skip screen stays up during the wait and goes only afterwards.
engine::tasks::Task<void> SkipToMenu(std::shared_ptr<app::ports::ads::AdsServiceDecorator> ads,
                                     std::shared_ptr<app::states::IScreenFlow> screens,
                                     std::shared_ptr<levels::ILevelLoader> loader,
                                     std::shared_ptr<app::states::AppStateMachine> machine) {
    (void)co_await ads->ShowInterstitialAsync(InterstitialPlacement::ResultMainBonus, false);
    screens->HideAllScreens(false);
    // The level is unloaded after the screens are hidden and before the menu state is entered.
    loader->UnloadLevel();
    machine->Enter<app::states::MainMenuState>();
}
}  // namespace

void BonusLevelSkipScreen::OnContinueButton() {
    // The same one-time guard as BeginExit in the other two classes, written inline as there is a
    // single button. Nothing here lifts it again; the next OnShow does.
    if (_exiting) return;
    _exiting = true;
    if (auto* b = continueButton.Get()) b->SetInteractable(false);
    SkipToMenu(_deps.Get<app::ports::ads::AdsServiceDecorator>(), _deps.Get<app::states::IScreenFlow>(),
               _deps.Get<levels::ILevelLoader>(), _deps.Get<app::states::AppStateMachine>())
        .Forget();
}

// ---- BonusLevelWinScreen ----------------------------------------------------------------------------------

void BonusLevelWinScreen::Inject(Dependencies deps) {
    _deps = std::move(deps);
    UIScreen::Inject(_deps.Get<foundation::ui_core::IUiService>());
}

void BonusLevelWinScreen::Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) {
    UIScreen::Deserialize(fields, ctx);
    mainMenuButton = RefComponent<engine::ui::Button>(fields, "mainMenuButton", ctx);
    continueLevelButton = RefComponent<engine::ui::Button>(fields, "continueLevelButton", ctx);
    quoteBlockParent = RefObject(fields, "quoteBlockParent", ctx);
    blockTemplate = InlineTemplate(fields, "blockTemplate", "QuoteBlock");
    // Cleared for the same reason as the icon list of the popup: a second read must not double the
    // blocks.
    quoteBlocksList.clear();
    for (auto& block : screens::RefObjects(fields, "quoteBlocksList", ctx))
        if (auto* c = block ? block->GetComponent<WinScreenQuoteBlock>() : nullptr) quoteBlocksList.emplace_back(c);
    nextLevelText = RefComponent<engine::ui::Text>(fields, "nextLevelText", ctx);
    loader = RefObject(fields, "loader", ctx);
    stagePoint = RefObject(fields, "stagePoint", ctx);
    yourScoreView = RefComponent<game::presentation::YourScoreView>(fields, "yourScoreView", ctx);
    animation = RefComponent<engine::anim::AnimationComponent>(fields, "animation", ctx);
    // An absent field leaves winSfx as it was.
    if (auto it = fields.find("winSfx"); it != fields.end()) winSfx = app::device::AudioClipReference::FromJson(*it);
}

std::string BonusLevelWinScreen::QuoteText(const game::QuoteLayout& layout) {
    std::string text;
    for (const auto& word : layout.Words()) {
        text += word.Word();
        text += ' ';
    }
    return text;
}

void BonusLevelWinScreen::OnShow() {
    // The event check is started but not awaited. The stage point below shows what the service
    // reports right after the start.
    _deps.Get<app::ports::events::IEventService>()->CheckEvents().Forget();
    SetActive(stagePoint, _deps.Get<app::ports::events::IEventService>()->HasFinishedStages());
    _exiting = false;
    SetActive(loader, false);
    if (auto* b = mainMenuButton.Get()) b->SetInteractable(true);
    if (auto* b = continueLevelButton.Get()) b->SetInteractable(true);
    if (!winSfx.Id().empty()) _deps.Get<app::device::IAudioService>()->PlaySfx(winSfx);
    _menuBinding.Bind(mainMenuButton.Get(), *this, [this] { OnMainMenuButton(); });
    _continueBinding.Bind(continueLevelButton.Get(), *this, [this] { OnContinueButton(); });
    // Uses the user's own level index, not the one in BonusLevelData that the skip screen reads,
    // because continuing leads to a default level.
    screens::SetLocalizedLabel(nextLevelText, "Lvl {0}", _deps.Get<app::save::User>()->LevelIndex());
    // Kept in a member of this screen and filled before LayoutBlocks, which takes both the number
    // of blocks and their contents from it.
    _finishedQuotes = _deps.Get<BonusLevelManager>()->ActiveQuoteLayouts();
    LayoutBlocks();
    // One flag decides both the score view and the clip at the end, so the animation fits what is
    // on screen. The clip depends on the config alone, even when no score view is authored.
    const bool score = _deps.Get<app::config::ScoreAndComboConfigProvider>()->GetConfigInstance().Enable();
    if (auto* view = yourScoreView.Get()) {
        view->GetSceneObject().SetActive(score);
        if (score)
            view->SetupView(_deps.Get<app::save::User>()->ScoreData().CurrentBonusDailyScore(),
                            _deps.Get<app::ports::score::IScoreService>()->TodayScore().IsNew)
                .Forget();
    }
    if (auto* clips = animation.Get()) clips->Play(score ? "bonusLevelWinScreenScoreShow" : "bonusLevelWinScreenShow");
}

void BonusLevelWinScreen::OnHide() {
    _menuBinding.Unbind();
    _continueBinding.Unbind();
}

void BonusLevelWinScreen::LayoutBlocks() {
    // The number of solved quotes sets the number of blocks; as in LayoutIcons, the loop below
    // also stops at the list size in case fewer could be made.
    FitList(quoteBlocksList, _finishedQuotes.size(), blockTemplate, quoteBlockParent.Get(),
            *_deps.Get<engine::scene::ComponentRegistry>());
    const auto& config = *_deps.Get<BonusLevelConfig>();
    for (std::size_t i = 0; i < _finishedQuotes.size() && i < quoteBlocksList.size(); ++i) {
        const auto& layout = _finishedQuotes[i];
        // The quote name serves twice: as the key for the icon and as the fallback text for the
        // theme line, which the localized name for QuoteID replaces when there is one.
        quoteBlocksList[i]->Init(config.GetQuoteIcon(layout.QuoteName()), QuoteText(layout), layout.QuoteName(),
                                 layout.QuoteID);
    }
}

std::vector<WinScreenQuoteBlock*> BonusLevelWinScreen::ShownBlocks() const {
    std::vector<WinScreenQuoteBlock*> out;
    // Skips the blocks that FitList hid after an earlier win with more quotes.
    for (const auto& block : quoteBlocksList)
        if (block && block->GetSceneObject().IsActiveSelf()) out.push_back(block.Get());
    return out;
}

// Unlike the popup's version it has no way back while the screen is up: both exits go through
// whatever the ad returns, so only OnShow lifts the guard.
bool BonusLevelWinScreen::BeginExit() {
    if (_exiting) return false;
    _exiting = true;
    if (auto* b = mainMenuButton.Get()) b->SetInteractable(false);
    if (auto* b = continueLevelButton.Get()) b->SetInteractable(false);
    return true;
}

namespace {
// The ad comes first and the win screen stays behind it, with its buttons already disabled by
// BeginExit. Its result is ignored, so the player reaches the menu either way.
engine::tasks::Task<void> WinToMenu(std::shared_ptr<app::ports::ads::AdsServiceDecorator> ads,
                                    std::shared_ptr<app::states::IScreenFlow> screens,
                                    std::shared_ptr<app::states::AppStateMachine> machine) {
    (void)co_await ads->ShowInterstitialAsync(InterstitialPlacement::ResultMainBonus, false);
    screens->HideAllScreens(false);
    machine->Enter<app::states::MainMenuState>();
}

// The order is the reverse of WinToMenu: the gameplay state is entered first and the ad is
// requested after it. The start event is sent only once the ad call has finished, and without
// regard to its result.
engine::tasks::Task<void> WinToNextLevel(
    std::shared_ptr<app::ports::ads::AdsServiceDecorator> ads, std::shared_ptr<app::states::AppStateMachine> machine,
    std::shared_ptr<app::ports::analytics::IAnalyticsByLevelTypeService> analytics) {
    machine->Enter<app::states::GameplayState>();
    (void)co_await ads->ShowInterstitialAsync(InterstitialPlacement::ResultStart, false);
    analytics->StartLevelEvent(app::ports::analytics::StartLevelPlacement::Win);
}
}  // namespace

void BonusLevelWinScreen::OnMainMenuButton() {
    if (!BeginExit()) return;
    WinToMenu(_deps.Get<app::ports::ads::AdsServiceDecorator>(), _deps.Get<app::states::IScreenFlow>(),
              _deps.Get<app::states::AppStateMachine>())
        .Forget();
}

void BonusLevelWinScreen::OnContinueButton() {
    if (!BeginExit()) return;
    // Done here and not in the coroutine, so the screens are told to hide before the gameplay
    // state is entered.
    _deps.Get<app::states::IScreenFlow>()->HideAllScreens(false);
    SetActive(loader, true);
    WinToNextLevel(_deps.Get<app::ports::ads::AdsServiceDecorator>(), _deps.Get<app::states::AppStateMachine>(),
                   _deps.Get<app::ports::analytics::IAnalyticsByLevelTypeService>())
        .Forget();
}

}  // namespace tessaline::features::daily_bonus
