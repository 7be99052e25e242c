/*
 * Holds the life of a word tile from setup to reuse. Initialize binds a word, its label and its
 * default look; later calls mark it selected, wrong or merged, mostly through SetState, which
 * decides the visible parts and colours. Group turns the tile into a group or, when the group is
 * full, fades it out and reports it. Clear readies the tile for another word and raises
 * `_generation`, which delayed steps compare after waiting so that they leave a reused tile alone.
 * Running fades are kept in `Sequences` so that they can be completed before new ones start.
 */
#include "game/core/words/presenter.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>

#include <fmt/format.h>
#include <spdlog/spdlog.h>
#include <nlohmann/json.hpp>

#include "app/signals/feature_signals.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "engine/anim/animation_component.hpp"
#include "engine/core/exceptions.hpp"
#include "engine/localization/localization_settings.hpp"
#include "engine/scene/authored_refs.hpp"
#include "engine/scene/rect_transform.hpp"
#include "engine/scene/template_context.hpp"
#include "engine/scene/until_destroyed.hpp"
#include "engine/tasks/scheduler.hpp"
#include "engine/tween/tween_manager.hpp"
#include "game/core/indication/blocked_ui.hpp"
#include "game/core/words/event_resource_component.hpp"
#include "game/core/words/group_state.hpp"

namespace tessaline::game {

using engine::scene::SceneObject;
using engine::scene::Vector3;
namespace sig = app::signals;

namespace {

// Lets a tile colour itself when no config was injected. The static is built on the first call and
// lives until the program ends, so the returned reference stays valid.
const app::content::GameplayWordConfig& FallbackWordConfig() {
    static const app::content::GameplayWordConfig c = [] {
        app::content::GameplayWordConfig x;
        x.selectedColor = {0.36f, 0.55f, 0.96f, 1};
        x.incorrectColor = {0.93f, 0.33f, 0.33f, 1};
        x.correctedColor = {0.35f, 0.78f, 0.45f, 1};
        x.broomBoosterColor = {0.95f, 0.75f, 0.3f, 1};
        x.defaultColor = {1, 1, 1, 1};
        x.textColor = {0.15f, 0.15f, 0.2f, 1};
        return x;
    }();
    return c;
}

using engine::scene::ComponentAt;
using engine::scene::ObjectAt;
using engine::scene::ObjectsAt;

void ReadSize(const nlohmann::json& fields, const char* key, engine::scene::Vector2& out) {
    auto it = fields.find(key);
    // Anything but an array of exactly two numbers leaves the size as it was, so the default in
    // the field stands.
    if (it != fields.end() && it->is_array() && it->size() == 2 && (*it)[0].is_number() && (*it)[1].is_number())
        out = {(*it)[0].get<float>(), (*it)[1].get<float>()};
}

std::string ToLowerAscii(std::string s) {
    // The unsigned parameter matters: tolower is undefined for negative values, which a plain char
    // may hold for bytes above 127.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

}  // namespace

// Gives null for an empty pointer and for a tile that is not a Presenter, so callers have to
// check.
Presenter* AsPresenter(const sig::PresenterPtr& tile) { return dynamic_cast<Presenter*>(tile.Get()); }

sig::PresenterList ToPresenterList(const std::vector<Presenter*>& tiles) {
    return sig::PresenterList(tiles.begin(), tiles.end());
}

void Presenter::Deserialize(const nlohmann::json& f, const engine::scene::TemplateContext& ctx) {
    points = ObjectsAt(f, "points", ctx);
    pointsNewControlMechanic = ObjectsAt(f, "pointsNewControlMechanic", ctx);
    ReadSize(f, "defaultColliderSize", defaultColliderSize);
    ReadSize(f, "newMechanicColliderSize", newMechanicColliderSize);
    capsuleCollider2D = ComponentAt<engine::physics2d::CapsuleCollider2D>(f, "capsuleCollider2D", ctx);
    text = ComponentAt<engine::ui::Text>(f, "text", ctx);
    backgroundImage = ComponentAt<engine::ui::Image>(f, "backgroundImage", ctx);
    winAnimationView = ObjectAt(f, "winAnimationView", ctx);
    backgroundview = ObjectAt(f, "backgroundview", ctx);
    generalWordState = ObjectAt(f, "generalWordState", ctx);
    disabledStateView = ObjectAt(f, "disabledStateView", ctx);
    heartBrokenAnimation = ObjectAt(f, "heartBrokenAnimation", ctx);
    collider = ObjectAt(f, "collider", ctx);
    groupStateView = ComponentAt<game::GroupState>(f, "groupStateView", ctx);
    outlineView = ObjectAt(f, "outlineView", ctx);
    eventResourceComponent = ComponentAt<EventResourceComponent>(f, "eventResourceComponent", ctx);
    blockedUI = ComponentAt<indication::BlockedUI>(f, "blockedUI", ctx);
    animation = ComponentAt<engine::anim::AnimationComponent>(f, "animation", ctx);
    if (auto it = f.find("animationClip"); it != f.end() && it->is_string()) animationClip = it->get<std::string>();
    if (auto it = f.find("animationDuration"); it != f.end() && it->is_number()) animationDuration = it->get<float>();
    // The data may name only the collider object. Initialize needs the capsule to set its size, so
    // it is then taken from that object.
    if (!capsuleCollider2D && collider)
        capsuleCollider2D = collider->GetComponent<engine::physics2d::CapsuleCollider2D>();
}

void Presenter::Inject(std::shared_ptr<engine::signals::SignalBus> signalBus,
                       std::shared_ptr<app::content::GameplayWordConfig> wordConfig,
                       std::shared_ptr<field::IFieldRules> rules, std::shared_ptr<field::IFieldTutorial> tutorial,
                       std::shared_ptr<field::IFieldSave> save, std::shared_ptr<field::ITileServices> tiles) {
    _services = PresenterServices{std::move(signalBus), std::move(wordConfig), std::move(rules),
                                  std::move(tutorial),  std::move(save),       std::move(tiles)};
}

const app::content::GameplayWordConfig& Presenter::WordConfig() const {
    return _services.GameplayWordConfig ? *_services.GameplayWordConfig : FallbackWordConfig();
}

const std::string& Presenter::LocalizedWord() const { return _label; }

std::vector<AnchorPoint> Presenter::PointsFor(bool newControlLogic) const {
    const auto& list = newControlLogic ? pointsNewControlMechanic : points;
    std::vector<AnchorPoint> out;
    out.reserve(list.size());
    for (auto* o : list) {
        auto& t = o->GetTransform();
        out.push_back({o->GetName(), Vector3(t.GetPosition().x, t.GetPosition().y, t.GetWorldZ())});
    }
    return out;
}

std::vector<AnchorPoint> Presenter::Points() const { return PointsFor(_services.NewControlLogic()); }

ColorState Presenter::GetPresenterColors(WordState state) const {
    const auto& c = WordConfig();
    // A category colour with alpha 0 counts as not set, and the configured text colour is used.
    // SetState clears QuoteWord before it asks, so the quote exception matters only to callers
    // that come here directly, such as the badges.
    const Color baseText = (CategoryColor.a == 0.f || QuoteWord) ? c.textColor : CategoryColor;
    switch (state) {
        case WordState::Default:
            return {c.defaultColor, GroupState ? baseText : c.textColor};
        case WordState::Selected:
            // The default bubble colour serves as text colour on a selected, wrong or completed
            // bubble; with the fallback config that is white on blue, red or green.
            return {c.selectedColor, c.defaultColor};
        case WordState::Incorrect:
            return {c.incorrectColor, c.defaultColor};
        case WordState::Booster:
            return {c.correctedColor, c.textColor};
        case WordState::Disabled:
        case WordState::GroupView:
            return {c.defaultColor, baseText};
        case WordState::Completed:
            return {c.correctedColor, c.defaultColor};
        case WordState::BroomBooster:
            return {c.broomBoosterColor, c.textColor};
        default:
            break;
    }
    // A state added to the enum needs a case above, or the first tile to enter it throws here.
    throw engine::InvalidOperationException(
        fmt::format("{0} presenter state is not implemented!", WordStateName(state)));
}

void Presenter::ApplyColors(const ColorState& colors) {
    if (backgroundImage) backgroundImage->color = colors.BackgroundColor;
    if (text) text->color = colors.TextColor;
}

void Presenter::SetState(WordState state) {
    QuoteWord = false;
    // Leaves before CurrentState and the colours are touched, so a disabled tile still reports the
    // state it had. The disabled look appears only where GameField is false; on the field the tile
    // just vanishes.
    if (state == WordState::Disabled) {
        Show(disabledStateView, !_services.GameField());
        Show(backgroundview, false);
        Show(generalWordState, false);
        return;
    }
    CurrentState = state;
    Show(backgroundview, true);
    Show(disabledStateView, false);
    if (groupStateView) groupStateView->GetSceneObject().SetActive(GroupState);
    // Word body and badge exclude each other: a tile with GroupState set shows its badge in
    // whatever state it enters. GroupView hides the body even before that flag is set.
    Show(generalWordState, state != WordState::GroupView && !GroupState);
    ApplyColors(GetPresenterColors(state));
}

// Sets the tile up for one word. The flags for can and group are only ever set here, not cleared,
// so a reused tile has to go through Clear first.
void Presenter::Initialize(const WordInit& init) {
    if (eventResourceComponent) eventResourceComponent->Initialize();
    Show(heartBrokenAnimation, false);
    CollectedWordsFromGroup = 0;
    PresenterType = init.WordPresenterType;
    Word = init.Word;
    Category = init.Category;
    LevelType = init.LevelType;
    Show(winAnimationView, false);
    SetState(WordState::Default);
    PlayEnableStateAnimation();
    _labelKey.clear();
    _labelFallback = Word;
    if (LevelType != levels::LevelType::BonusLevel) {
        std::string key = Word;
        // The marker in the word is what makes the tile a can. It is removed before the lookup and
        // never reaches the label.
        if (Contains(key, kTrashCanMarker)) {
            IsTrashCan = true;
            GroupState = true;
            key = RemoveAll(key, kTrashCanMarker);
        }
        // The table key is in lower case while the fallback keeps its case: "Hats" is looked up as
        // "hats" and shown as "Hats" when there is no entry.
        _labelKey = ToLowerAscii(key);
        _labelFallback = key;
    }
    RefreshLabel();
    // The enable fade runs on untracked.
    Sequences.clear();
    if (PresenterType == WordPresenterType::DefaultBubble) Default();
    GetTransform().SetLocalScale({1, 1, 1});
    // During a tutorial the collider keeps the size it has.
    if (!_services.TutorialActive() && capsuleCollider2D)
        capsuleCollider2D->size = _services.NewControlLogic() ? newMechanicColliderSize : defaultColliderSize;
}

void Presenter::CompleteFades() {
    // Completing may run callbacks that start new fades: work on the list taken.
    auto running = std::move(Sequences);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly before callbacks
    // can add to it.
    Sequences.clear();
    for (auto& s : running)
        if (s && s->IsActive()) s->Complete();
}

namespace {
// The tween writes through a raw pointer, so the colour has to outlive it. Callers put it in a
// sequence linked to the tile's life token.
engine::tween::TweenPtr Fade(engine::scene::Color* color, float from, float to, float seconds) {
    return engine::tween::TweenManager::Current().FromTo<float>([color](const float& a) { color->a = a; }, from, to,
                                                                seconds);
}
}  // namespace

std::string Presenter::LookUpWord(const std::string& key) const {
    auto* settings = engine::localization::LocalizationSettings::Instance();
    // Each failure returns an empty string: no settings yet, no table, or an exception from the
    // lookup. RefreshLabel turns that into the fallback text.
    if (!settings || !settings->IsInitialized() || !settings->HasTable(WordTable)) return {};
    try {
        return settings->GetLocalizedString(WordTable, key);
    } catch (const std::exception& e) {
        spdlog::warn("[Presenter] \"{}\" of {} could not be looked up: {}", key, WordTable, e.what());
        return {};
    }
}

// Also runs on a language change, so it works only from the stored key and fallback and can be
// repeated.
void Presenter::RefreshLabel() {
    // Bonus levels show the stored word; others the table entry, or the key when the table has none.
    std::string localized = _labelKey.empty() ? std::string() : LookUpWord(_labelKey);
    _label = localized.empty() ? _labelFallback : std::move(localized);
    if (text) text->SetText(_label);
    FitLabel();
}

void Presenter::FitLabel() {
    if (!text) return;
    // The authored size is stored once. Each fit starts from it, otherwise a label shrunk for a
    // long word would stay small for the next short one.
    if (_labelFontSize <= 0) _labelFontSize = text->GetFontSize();
    text->SetFontSize(_labelFontSize);
    const float room = text->GetTransform().GetRect().width;
    // Without a width, for instance before layout has run, there is nothing to fit against, and
    // the authored size stays.
    if (room <= 0 || _label.empty()) return;
    // Lines wrap at spaces, so the widest word is what has to fit.
    float widest = 0;
    size_t from = 0;
    while (from <= _label.size()) {
        // When no space is left, find returns npos and min cuts it to the text length; from then
        // passes the end and the loop stops. Empty pieces between double spaces are skipped.
        const size_t to = std::min(_label.find(' ', from), _label.size());
        if (to > from) {
            text->SetText(_label.substr(from, to - from));
            widest = std::max(widest, text->GetPreferredSize().x);
        }
        from = to + 1;
    }
    // The text was replaced word by word for measuring; the full label must be back before the
    // height check below measures it.
    text->SetText(_label);
    const float smallest = _labelFontSize * MinLabelScale;
    // Scales in proportion: with room 100, widest word 125 and size 40 the result is 40 * 100 /
    // 125 = 32, unless the lower limit is higher.
    if (widest > room) text->SetFontSize(std::max(smallest, _labelFontSize * room / widest));
    // And its lines stay within the tile's height (a name of several words wraps to more lines than fit).
    const float height = text->GetTransform().GetRect().height;
    // The height is approached in steps because a smaller font also changes where lines wrap. Each
    // step takes off 8 percent; twelve steps reach about 37 percent, and the lower limit can end
    // it sooner.
    for (int step = 0; step < 12 && height > 0 && text->GetFontSize() > smallest; ++step) {
        if (text->GetPreferredSize(room).y <= height) break;
        text->SetFontSize(std::max(smallest, text->GetFontSize() * 0.92f));
    }
}

void Presenter::PlayEnableStateAnimation() {
    CompleteFades();
    auto* bubble = backgroundImage ? &backgroundImage->color : nullptr;
    auto* label = text ? &text->color : nullptr;
    auto sequence = engine::tween::CreateSequence();
    // Bubble in over 0.4 s, label over 1.5 s, both from nothing.
    if (bubble) sequence->Append(Fade(bubble, 0, 1, 0.4f));
    if (label) {
        auto in = Fade(label, 0, 1, 1.5f);
        if (bubble)
            sequence->Join(in);
        else
            sequence->Append(in);
    }
    // Set at once, so that nothing shows at full strength before the first tween update.
    if (bubble) bubble->a = 0;
    if (label) label->a = 0;
    sequence->SetLink(std::weak_ptr<const void>(GetLifeToken()));
    Sequences.push_back(std::move(sequence));
}

void Presenter::Default() {
    // A group or quote tile shows its state on the badge alone; its body is not switched. A plain
    // word goes through SetState and has its badge put away.
    if (GroupState || QuoteState) {
        if (groupStateView) groupStateView->Default();
    } else {
        SetState(WordState::Default);
        if (groupStateView) groupStateView->Disabled();
    }
    SetColliderState(true);
    IsDisabled = false;
}

void Presenter::Selected() {
    // Only plain words record Selected in CurrentState, so this skips repeats for them; a group
    // recolours its badge each time.
    if (CurrentState == WordState::Selected) return;
    if (GroupState || QuoteState) {
        if (groupStateView) groupStateView->Selected();
    } else {
        SetState(WordState::Selected);
        if (groupStateView) groupStateView->GetSceneObject().SetActive(false);
    }
}

void Presenter::Booster() {
    if (GroupState || QuoteState) {
        if (groupStateView) groupStateView->Booster();
    } else {
        if (groupStateView) groupStateView->Disabled();
        SetState(WordState::Booster);
        GroupState = false;
    }
}

// Shows the wrong look, shakes the tile and returns it to Default after AnimationIncorrectDelay.
// The generation is read before the wait, since Clear may raise it in the meantime.
engine::tasks::Task<void> Presenter::Incorrect() {
    if ((GroupState || QuoteState) && groupStateView) groupStateView->Incorrect();
    SetState(WordState::Incorrect);
    PlayShake();
    const unsigned generation = _generation;
    co_await engine::scene::UntilDestroyed(*this, engine::tasks::Delay(AnimationIncorrectDelay, DestroyToken()));
    // Going, disabled, or handed out again for another word meanwhile: leave the tile alone.
    if (IsDestroyed() || IsDisabled || generation != _generation) co_return;
    Default();
}

void Presenter::PlayIncorrectAnimation() { Show(heartBrokenAnimation, true); }

void Presenter::SetLookOffset(engine::scene::Vector2 offset) {
    // The resting places are recorded on the first call, so the parts must not be displaced then.
    // Each offset is added to them rather than to the current position, so repeated shakes cannot
    // drift. The tile's own transform is not moved.
    if (_look.empty())
        for (SceneObject* o : {backgroundview, generalWordState, disabledStateView, heartBrokenAnimation, outlineView,
                               winAnimationView, groupStateView ? &groupStateView->GetSceneObject() : nullptr})
            if (o) _look.emplace_back(&o->GetTransform(), o->GetTransform().GetAnchoredPosition());
    for (const auto& [rect, place] : _look) rect->SetAnchoredPosition({place.x + offset.x, place.y + offset.y});
}

void Presenter::PlayShake() {
    // Two shakes at once would both write the same positions, so the earlier one is finished
    // first.
    StopShake();
    _shake = engine::tween::TweenManager::Current().FromTo<float>(
        [this](const float& t) {
            const float wave = std::sin(t * ShakeCycles * 2.f * std::numbers::pi_v<float>);
            // The swing shrinks evenly as t goes from 0 to 1: at t = 0.5 it reaches at most half
            // of ShakeAmplitude. At t = 1 the factor is 0, so the parts end exactly at rest.
            SetLookOffset({ShakeAmplitude * (1.f - t) * wave, 0.f});
        },
        0.f, 1.f, ShakeDuration);
    _shake->SetEase(engine::tween::Ease::Linear);
    _shake->SetLink(std::weak_ptr<const void>(GetLifeToken()));
}

void Presenter::StopShake() {
    // Completing puts the look back in place.
    auto shake = std::move(_shake);
    // The member is emptied before completing, so it no longer points at the finished tween.
    _shake.reset();
    if (shake && shake->IsActive()) shake->Complete();
}

engine::tasks::Task<void> Presenter::GroupView(int collectedWordsCount, int wordsGroupCount, bool playSFX, bool) {
    GroupInfo info{collectedWordsCount, wordsGroupCount, _services.GetGroupIcon(Category), playSFX};
    if (groupStateView) groupStateView->Initialize(info);
    // Group is started but not awaited: this task ends at once, while a full group goes on waiting
    // for its fade. The unnamed last parameter has no effect in this version.
    Group(collectedWordsCount, wordsGroupCount).Forget();
    co_return;
}

// Turns the tile into a group with the given counts. A partial group stays playable; a full one is
// faded out, and the WordsGroupCompleted signal follows after AnimationDuration.
engine::tasks::Task<void> Presenter::Group(int collected, int total) {
    IsDisabled = false;
    SetState(WordState::GroupView);
    SetColliderState(true);
    // SetState above ran with the old GroupState, which is false on a first merge, and so switched
    // the badge off. It has to be switched on again here.
    if (groupStateView) groupStateView->GetSceneObject().SetActive(true);
    GroupState = true;
    CollectedWordsCount = CollectedWordsFromGroup = collected;
    if (collected != total) {
        if (groupStateView) groupStateView->Default();
        SetUpWinAnimation();
        co_return;
    }
    if (groupStateView) groupStateView->Completed();
    AnimationDisabled();
    const unsigned generation = _generation;
    co_await engine::scene::UntilDestroyed(*this, engine::tasks::Delay(AnimationDuration, DestroyToken()));
    // A tile reused during the wait must not report the old group as completed.
    if (generation != _generation) co_return;
    if (_services.SignalBus)
        _services.SignalBus->Fire(sig::GameplaySignal::WordsGroupCompleted{sig::PresenterPtr(this)});
    // By now AnimationDisabled has set IsDisabled, so unless the tile was enabled again the win
    // view stays hidden, but the animation is still marked as played.
    SetUpWinAnimation();
}

void Presenter::AnimationDisabled() {
    QuoteState = false;
    IsDisabled = true;
    SetColliderState(false);
    // Completing first keeps an older fade from writing the same alpha as the fade-out below.
    CompleteFades();
    // Without a clip player there is no fade to wait for: the tile leaves the field at once.
    if (_services.TutorialActive() || !animation) {
        Disabled();
        return;
    }
    if (GroupState && !animationClip.empty()) animation->Play(animationClip);
    auto sequence = engine::tween::CreateSequence();
    // The fades start from the current alpha, so there is no jump. Label and bubble run side by
    // side: the second is joined to the first, or appended when it is alone.
    if (text) sequence->Append(Fade(&text->color, text->color.a, 0, animationDuration));
    if (backgroundImage) {
        auto out = Fade(&backgroundImage->color, backgroundImage->color.a, 0, animationDuration);
        if (text)
            sequence->Join(out);
        else
            sequence->Append(out);
    }
    const unsigned generation = _generation;
    sequence->OnComplete([this, generation] {
        // Handed out again meanwhile: the new word keeps its look.
        if (generation == _generation) Disabled();
    });
    sequence->SetLink(std::weak_ptr<const void>(GetLifeToken()));
    Sequences.push_back(std::move(sequence));
}

// The final off-field state, reached directly or at the end of the fade-out. CurrentState is not
// changed by it, and calling it again does no harm.
void Presenter::Disabled() {
    SetColliderState(false);
    SetState(WordState::Disabled);
    if (groupStateView) groupStateView->GetSceneObject().SetActive(false);
    Show(backgroundview, false);
    // The tile's marks leave the field with it.
    Show(heartBrokenAnimation, false);
    Show(winAnimationView, false);
    Show(outlineView, false);
    if (groupStateView) groupStateView->Disabled();
    IsDisabled = true;
}

void Presenter::SetUpWinAnimation() {
    const bool played = _services.AnimationPlayed();
    // A tile already off the field shows nothing of it.
    Show(winAnimationView, !played && !IsDisabled);
    // The flag is kept in the services, not in the tile, so the first tile to get here uses it up
    // for the others.
    if (!played) _services.SetUpAnimationPlayedState(true);
}

void Presenter::Clear() {
    // Must come first. Completing a fade-out runs its callback, which calls Disabled while the
    // generation still matches; raised beforehand, the cleared tile stays enabled.
    ++_generation;
    CompleteFades();
    StopShake();
    SetLookOffset({0, 0});
    IsTrashCan = GroupState = QuoteState = IsDisabled = IsEvent = false;
    CollectedWordsCount = 0;
    CurrentState = WordState::Default;
    _label.clear();
    // An empty key also stops the language handler from putting a label on a cleared tile.
    _labelKey.clear();
    _labelFallback.clear();
    if (text) text->SetText("");
    GetTransform().SetLocalScale({1, 1, 1});
    SetColliderState(true);
    if (eventResourceComponent) eventResourceComponent->Clear();
}

void Presenter::SetTrashCan() { IsTrashCan = GroupState = true; }

void Presenter::SetColliderState(bool on) {
    // A collider object is switched as a whole; only without one is the capsule itself enabled or
    // disabled.
    if (collider)
        collider->SetActive(on);
    else if (capsuleCollider2D)
        capsuleCollider2D->SetEnabled(on);
}

void Presenter::SetOutlineState(bool on) { Show(outlineView, on); }

void Presenter::SetUpEventView() {
    IsEvent = true;
    if (eventResourceComponent) eventResourceComponent->SetUpEventView();
}

void Presenter::ClearEventValue() {
    IsEvent = false;
    if (eventResourceComponent) eventResourceComponent->ClearEventValue();
}

void Presenter::OnEnable() {
    if (blockedUI) blockedUI->Initialize(_services.SignalBus);
    GetTransform().SetLocalScale({1, 1, 1});
    // The handlers capture this, so the subscriptions are held in members and dropped in
    // OnDisable.
    if (_services.SignalBus)
        _hideHeart = _services.SignalBus->Subscribe<sig::GameplaySignal::HideHeartAnimation>(
            [this] { Show(heartBrokenAnimation, false); });
    if (auto* settings = engine::localization::LocalizationSettings::Instance())
        _localeChanged = settings->SubscribeSelectedLocaleChanged([this](const engine::localization::Locale&) {
            // Bonus words have no key and keep their stored text in every language.
            if (!_labelKey.empty()) RefreshLabel();
        });
}

void Presenter::OnDisable() {
    _hideHeart = {};
    _localeChanged = {};
}

void WordPresenter::OnEnable() {
    Presenter::OnEnable();
    if (_services.SignalBus)
        _hideHand = _services.SignalBus->Subscribe<sig::TutorialSignals::HideHand>([this] {
            // Only fades still in the list are paused; the enable fade started by Initialize is no
            // longer there and runs on.
            for (auto& s : Sequences)
                if (s) s->Pause();
        });
}

void WordPresenter::OnDisable() {
    Presenter::OnDisable();
    // The base class does not know this subscription, so it is dropped here.
    _hideHand = {};
}

}  // namespace tessaline::game
