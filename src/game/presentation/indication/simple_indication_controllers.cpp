/*
 * Decides which indicator is visible and which one is active for each selection event. The
 * general, daily and quote controllers switch their indicator objects, set ActiveIndicator
 * according to the tile's type and then pass the event to BaseIndicationController, so the choice
 * is already made when the base code runs. The tutorial controller instead listens to the signal
 * bus while enabled and blinks its indicators itself. Each controller first turns itself on or off
 * by the type of the level.
 */
#include <nlohmann/json.hpp>

#include "app/signals/gameplay_signals.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/scene/template_context.hpp"
#include "game/core/words/presenter.hpp"
#include "game/presentation/indication/general_indicator_controller.hpp"
#include "game/presentation/indication/quote_indicator_controller.hpp"
#include "game/presentation/indication/tutorial_match_indication_controller.hpp"
#include "game/presentation/template_fields.hpp"

namespace tessaline::game::presentation::indication {

using levels::LevelType;
using G = app::signals::GameplaySignal;

namespace {
levels::LevelType KindOf(const levels::LevelInfoPtr& level) {
    // A missing level counts as Default. GeneralIndicatorController therefore turns on for a null
    // level, while the other controllers test the pointer first and stay off.
    return level ? level->GetLevelType() : LevelType::Default;
}
bool IsDefaultBubble(const Presenter* p) { return p && p->PresenterType == WordPresenterType::DefaultBubble; }
bool IsBonusBubble(const Presenter* p) { return p && p->PresenterType == WordPresenterType::BonusBubble; }
// The first of the keys that names an indicator.
MatchIndicator* IndicatorAt(const nlohmann::json& f, std::initializer_list<const char*> keys,
                            const engine::scene::TemplateContext& ctx) {
    // Order matters: when several keys resolve, the earliest wins. If none does, the result is
    // null and the field stays unset.
    for (const char* key : keys)
        if (auto* i = fields::ComponentAt<MatchIndicator>(f, key, ctx)) return i;
    return nullptr;
}
}  // namespace

// ---- GeneralIndicatorController / DailyIndicatorController

void GeneralIndicatorController::Deserialize(const nlohmann::json& f, const engine::scene::TemplateContext& ctx) {
    // DailyIndicatorController inherits this method, so its templates may use either the plain or
    // the daily keys.
    correctIndicator = IndicatorAt(f, {"correctIndicator", "dailyCorrectIndicator"}, ctx);
    incorrectIndicator = IndicatorAt(f, {"incorrectIndicator", "dailyIncorrectIndicator"}, ctx);
    selectedIndicator = IndicatorAt(f, {"selectedIndicator", "dailySelectedIndicator"}, ctx);
}

void GeneralIndicatorController::Initialize(const levels::LevelInfoPtr& level) {
    const auto kind = KindOf(level);
    // On a bonus level this controller and QuoteIndicatorController are both on; the tile type
    // tests in the state methods decide which of them changes its ActiveIndicator.
    SetOwnActive(kind == LevelType::Default || kind == LevelType::BonusLevel);
}

void DailyIndicatorController::Initialize(const levels::LevelInfoPtr& level) {
    SetOwnActive(level && KindOf(level) == LevelType::DailyChallenge);
}

void GeneralIndicatorController::SelectedState(Presenter* p, const ClipId& clip, bool completed) {
    SetActive(incorrectIndicator, false);
    SetActive(selectedIndicator, !completed);
    SetActive(correctIndicator, completed);
    // The objects above are switched for every tile, but ActiveIndicator changes only for a
    // default one. A default tile with completed false selects selectedIndicator, with completed
    // true correctIndicator; for a bonus tile the earlier value stays.
    if (IsDefaultBubble(p)) ActiveIndicator = completed ? correctIndicator : selectedIndicator;
    BaseIndicationController::SelectedState(p, clip, completed);
}

void GeneralIndicatorController::GroupSelectedState(Presenter* p, const std::vector<Presenter*>& words) {
    SetActive(incorrectIndicator, false);
    SetActive(selectedIndicator, false);
    // A default tile leaves the correct indicator as it was, unlike in the daily controller, which
    // turns it off for every tile.
    if (IsBonusBubble(p)) SetActive(correctIndicator, false);
    if (IsDefaultBubble(p)) ActiveIndicator = selectedIndicator;
    BaseIndicationController::GroupSelectedState(p, words);
}

void DailyIndicatorController::GroupSelectedState(Presenter* p, const std::vector<Presenter*>& words) {
    SetActive(incorrectIndicator, false);
    SetActive(correctIndicator, false);
    SetActive(selectedIndicator, true);
    if (IsDefaultBubble(p)) ActiveIndicator = selectedIndicator;
    // Calls the base class directly, passing over the GeneralIndicatorController version, which
    // would turn the selected indicator off again.
    BaseIndicationController::GroupSelectedState(p, words);
}

void GeneralIndicatorController::IncorrectState() {
    // No tile is passed for a wrong chain, so the choice does not depend on a tile type. It must
    // precede the base call, which takes no indicator as an argument.
    ActiveIndicator = incorrectIndicator;
    SetActive(correctIndicator, false);
    SetActive(selectedIndicator, false);
    BaseIndicationController::IncorrectState();
}

void GeneralIndicatorController::Reset() {
    // After the base reset all three objects are turned off, whichever of them ActiveIndicator
    // pointed to.
    BaseIndicationController::Reset();
    SetActive(correctIndicator, false);
    SetActive(incorrectIndicator, false);
    SetActive(selectedIndicator, false);
}

// ---- QuoteIndicatorController

void QuoteIndicatorController::Deserialize(const nlohmann::json& f, const engine::scene::TemplateContext& ctx) {
    quoteIndicator = fields::ComponentAt<MatchIndicator>(f, "quoteIndicator", ctx);
    quoteIndicatorCorrect = fields::ComponentAt<MatchIndicator>(f, "quoteIndicatorCorrect", ctx);
}

void QuoteIndicatorController::Initialize(const levels::LevelInfoPtr& level) {
    SetOwnActive(level && KindOf(level) == LevelType::BonusLevel);
}

void QuoteIndicatorController::SelectedState(Presenter* p, const ClipId& clip, bool completed) {
    // Covers every tile type, including null: a completed group hides the running quote even when
    // neither branch below applies.
    if (completed) SetActive(quoteIndicator, false);
    if (IsBonusBubble(p)) {
        // For a bonus tile exactly one of the two is turned on: completed false shows
        // quoteIndicator, completed true quoteIndicatorCorrect. A default tile only hides the
        // running quote and leaves ActiveIndicator alone.
        ActiveIndicator = completed ? quoteIndicatorCorrect : quoteIndicator;
        SetActive(quoteIndicatorCorrect, completed);
        SetActive(quoteIndicator, !completed);
    } else if (IsDefaultBubble(p)) {
        SetActive(quoteIndicator, false);
    }
    BaseIndicationController::SelectedState(p, clip, completed);
}

void QuoteIndicatorController::GroupSelectedState(Presenter* p, const std::vector<Presenter*>& words) {
    // Only the active indicator is chosen here; neither object is switched before the base call.
    if (IsBonusBubble(p)) ActiveIndicator = quoteIndicator;
    BaseIndicationController::GroupSelectedState(p, words);
}

void QuoteIndicatorController::IncorrectState() {
    // There is no separate indicator for a wrong chain, so the one for a complete quote takes this
    // role too.
    ActiveIndicator = quoteIndicatorCorrect;
    SetActive(quoteIndicator, false);
    BaseIndicationController::IncorrectState();
}

void QuoteIndicatorController::Reset() {
    BaseIndicationController::Reset();
    SetActive(quoteIndicator, false);
    SetActive(quoteIndicatorCorrect, false);
}

// ---- TutorialMatchIndicationController

void TutorialMatchIndicationController::Deserialize(const nlohmann::json& f,
                                                    const engine::scene::TemplateContext& ctx) {
    correctIndicator = fields::ComponentAt<MatchIndicator>(f, "correctIndicator", ctx);
    selectedIndicator = fields::ComponentAt<MatchIndicator>(f, "selectedIndicator", ctx);
}

// Has to run before OnEnable, which subscribes only if the bus is already there. A bus that
// arrives later is not used until the component is enabled again.
void TutorialMatchIndicationController::Inject(std::shared_ptr<engine::signals::SignalBus> signalBus,
                                               std::shared_ptr<app::device::IAudioService> audioService) {
    _signalBus = std::move(signalBus);
    _audioService = std::move(audioService);
}

void TutorialMatchIndicationController::Initialize(const levels::LevelInfoPtr& level) {
    SetOwnActive(level && KindOf(level) == LevelType::Default);
}

void TutorialMatchIndicationController::OnEnable() {
    if (!_signalBus) return;
    // A correct word and a touched group tile lead to the same handler, so both show the selected
    // indicator; only a completed group shows the correct one.
    _subscriptions.push_back(_signalBus->Subscribe<G::CorrectWordSelected>(
        [this](const G::CorrectWordSelected& s) { OnSelected(AsPresenter(s.WordPresenter)); }));
    _subscriptions.push_back(_signalBus->Subscribe<G::GroupStateWordSelected>(
        [this](const G::GroupStateWordSelected& s) { OnSelected(AsPresenter(s.WordPresenter)); }));
    _subscriptions.push_back(_signalBus->Subscribe<G::WordsGroupCompleted>(
        [this](const G::WordsGroupCompleted& s) { OnCompleted(AsPresenter(s.WordPresenter)); }));
}

// The callbacks capture this, so they must not outlast the enabled time. Clearing the list also
// keeps a second OnEnable from handling each signal twice.
void TutorialMatchIndicationController::OnDisable() { _subscriptions.clear(); }

void TutorialMatchIndicationController::OnSelected(Presenter* p) {
    SetActive(correctIndicator, false);
    _activeIndicator = selectedIndicator;
    // The object is turned on before the blink, so the blink works on an active object.
    SetActive(selectedIndicator, true);
    if (selectedIndicator) selectedIndicator->BlinkIndicator(p, std::string());
}

void TutorialMatchIndicationController::OnCompleted(Presenter* p) {
    SetActive(selectedIndicator, false);
    _activeIndicator = correctIndicator;
    SetActive(correctIndicator, true);
    if (correctIndicator) correctIndicator->BlinkIndicator(p, std::string());
    // The completion sound is requested here, apart from the blink, so it plays even when no
    // correctIndicator is set. Without an audio service only the sound is skipped.
    if (_audioService) _audioService->PlaySfx(std::string(CorrectClip), 1.0f);
}

}  // namespace tessaline::game::presentation::indication
