/*
 * Fills and colours the badge that a tile wears once words have merged. The tile calls Initialize
 * with the counts and icon, then one of the state methods, which ask the owning Presenter for the
 * colours of that state. The plain badge also shows or hides its body, the trash badge switches
 * between its word and can parts, and the quote badge switches between two faces through
 * `_subView`. The owner is looked up through the parents on each call, so a badge without one
 * keeps its colours and makes no sound.
 */
#include "game/core/words/group_state.hpp"

#include <cctype>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/utils/string_extensions.hpp"
#include "engine/anim/animation_component.hpp"
#include "engine/localization/localization_settings.hpp"
#include "engine/scene/template_context.hpp"
#include "game/core/words/garbage_word_presenter.hpp"
#include "game/core/words/presenter.hpp"
#include "game/core/words/quote_word_presenter.hpp"

namespace tessaline::game {

namespace {
std::string PathOf(const nlohmann::json& f, const char* k) {
    auto it = f.find(k);
    return it != f.end() && it->is_string() ? it->get<std::string>() : std::string();
}
template <class T>
T* At(const nlohmann::json& f, const char* k, const engine::scene::TemplateContext& ctx) {
    // Fields assigned straight from this become null when the key is absent. The sound and clip
    // names are assigned only when the data has a value, so they keep their defaults.
    auto p = PathOf(f, k);
    return p.empty() ? nullptr : ctx.GetComponent<T>(p);
}
}  // namespace

void GroupState::Deserialize(const nlohmann::json& f, const engine::scene::TemplateContext& ctx) {
    text = At<engine::ui::Text>(f, "text", ctx);
    groupIcon = At<engine::ui::Image>(f, "groupIcon", ctx);
    iconInitials = At<engine::ui::Text>(f, "iconInitials", ctx);
    if (auto p = PathOf(f, "groupState"); !p.empty()) groupState = ctx.GetObject(p);
    backGroundImage = At<engine::ui::Image>(f, "backGroundImage", ctx);
    if (auto p = PathOf(f, "wordsGroupMerged"); !p.empty()) wordsGroupMerged = p;
    animation = At<engine::anim::AnimationComponent>(f, "animation", ctx);
    if (auto p = PathOf(f, "groupAnimationClip"); !p.empty()) groupAnimationClip = p;
}

void GroupState::PlayGroupClip() {
    if (animation && !groupAnimationClip.empty()) animation->Play(groupAnimationClip);
}

Presenter* GroupState::Owner() const { return GetSceneObject().GetComponentInParent<Presenter>(); }

void GroupState::PlaySound(const std::string& id, float volume) const {
    auto* owner = Owner();
    if (owner && !id.empty()) owner->Services().PlaySfx(id, volume);
}

std::string GroupState::Initials(const std::string& name) {
    // Code points, UTF-8: a letter of a German name may take two bytes.
    const auto codePoint = [&](size_t at) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so the count grows until the next
        // lead byte: "ä" takes two bytes, "a" one.
        size_t n = 1;
        while (at + n < name.size() && (static_cast<unsigned char>(name[at + n]) & 0xC0) == 0x80) ++n;
        return name.substr(at, n);
    };
    const auto upper = [](std::string c) {
        // Only one-byte characters are raised; a longer one passes unchanged, so "über uns" gives
        // "üU".
        if (c.size() == 1) c[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(c[0])));
        return c;
    };
    std::vector<size_t> starts;
    // A word starts at a non-space that is first or follows a space, so runs of spaces add
    // nothing: "  red  fox" has starts 2 and 7.
    for (size_t i = 0; i < name.size(); ++i)
        if (name[i] != ' ' && (i == 0 || name[i - 1] == ' ')) starts.push_back(i);
    if (starts.empty()) return {};
    if (starts.size() >= 2) return upper(codePoint(starts[0])) + upper(codePoint(starts[1]));
    const std::string first = codePoint(starts[0]);
    const size_t next = starts[0] + first.size();
    // The second character is added only if the word has one, so "A" and "A " both give "A".
    return upper(first) + (next < name.size() && name[next] != ' ' ? codePoint(next) : std::string());
}

namespace {
// The category as its chip names it in the selected language; the category name when the table has none.
std::string ChipName(const std::string& category) {
    // The lookup key is the category passed through WithoutNumbersAtTheEnd and put in lower case.
    // Bytes from 0x80 up are skipped so that multi-byte characters stay whole.
    std::string key = app::utils::StringExtensions::WithoutNumbersAtTheEnd(category);
    for (auto& c : key)
        if (static_cast<unsigned char>(c) < 0x80) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto* settings = engine::localization::LocalizationSettings::Instance();
    // Localization may not be ready yet when a badge is filled. This case, an empty entry and a
    // failed lookup all fall back to the category name, so the initials still have a source.
    if (!settings || !settings->IsInitialized() || !settings->HasTable(settings->DefaultTable())) return category;
    try {
        std::string name = settings->GetLocalizedString(settings->DefaultTable(), key);
        return name.empty() ? category : name;
    } catch (const std::exception&) {
        return category;
    }
}
}  // namespace

void GroupState::Initialize(const GroupInfo& info) {
    if (groupIcon) groupIcon->sprite = info.CategoryIcon;
    if (auto* owner = Owner(); owner && iconInitials) iconInitials->SetText(Initials(ChipName(owner->Category)));
    // Shows for example "3/4". The merge sound below is for partial groups only; this badge plays
    // none when the counts are equal.
    if (text) text->SetText(std::to_string(info.CollectedWordsCount) + Slash + std::to_string(info.WordsGroupCount));
    PlayGroupClip();
    if (info.CollectedWordsCount != info.WordsGroupCount && info.PlaySfx) PlaySound(wordsGroupMerged, 1.f);
}

// Takes both colours from the tile, so badge and tile follow one colour table. The icon is tinted
// with the text colour.
void GroupStateView::SetColor(WordState state) {
    auto* owner = Owner();
    if (!owner) return;
    const ColorState c = owner->GetPresenterColors(state);
    if (backGroundImage) backGroundImage->color = c.BackgroundColor;
    if (text) text->color = c.TextColor;
    if (groupIcon) groupIcon->color = c.TextColor;
}

void GroupStateView::Selected() { SetColor(WordState::Selected), ShowBody(true); }
void GroupStateView::Completed() { SetColor(WordState::Completed), ShowBody(true); }
void GroupStateView::Default() { SetColor(WordState::Default), ShowBody(true); }
void GroupStateView::Incorrect() { SetColor(WordState::Incorrect), ShowBody(true); }
void GroupStateView::Booster() { SetColor(WordState::Booster), ShowBody(true); }
// The only state that hides the body; each of the other five shows it again, so a badge comes back
// with its next state.
void GroupStateView::Disabled() { SetColor(WordState::Disabled), ShowBody(false); }

void GarbageGroupStateView::Deserialize(const nlohmann::json& f, const engine::scene::TemplateContext& ctx) {
    GroupStateView::Deserialize(f, ctx);
    if (auto p = PathOf(f, "garbage"); !p.empty()) garbage = ctx.GetObject(p);
    if (auto p = PathOf(f, "garbageGroup"); !p.empty()) garbageGroup = ctx.GetObject(p);
    garbageGroupText = At<engine::ui::Text>(f, "garbageGroupText", ctx);
}

// Replaces the base version without calling it, so no initials are set here. The can shows "2/5"
// in its own label, while a group of trash words shows just the collected number. Unlike the plain
// badge, a full group also makes a sound, a different one from a partial merge.
void GarbageGroupStateView::Initialize(const GroupInfo& info) {
    auto* owner = Owner();
    const bool trashCan = owner && owner->IsTrashCan;
    if (groupIcon) groupIcon->sprite = info.CategoryIcon;
    if (garbageGroup) garbageGroup->SetActive(!trashCan);
    if (garbage) garbage->SetActive(trashCan);
    if (backGroundImage) backGroundImage->sprite = trashCan ? backGroundTrashCanImage : backGroundTrashImage;
    const std::string counts = std::to_string(info.CollectedWordsCount) + Slash + std::to_string(info.WordsGroupCount);
    if (trashCan) {
        if (garbageGroupText) garbageGroupText->SetText(counts);
    } else if (text) {
        text->SetText(std::to_string(info.CollectedWordsCount));
    }
    PlayGroupClip();
    if (info.PlaySfx) {
        if (info.CollectedWordsCount == info.WordsGroupCount)
            PlaySound("Answer/Correct", 1.f);
        else
            PlaySound(wordsGroupMerged, 1.f);
    }
}

void GarbageGroupStateView::Completed() {
    GroupStateView::Completed();
    // Passes the completion on to the tile, which plays its own clip. The cast gives null when
    // there is no owner or it is another kind of tile, and then only the colours change.
    if (auto* g = dynamic_cast<GarbageWordPresenter*>(Owner())) g->Completed();
}

void QuoteGroupSubView::Deserialize(const nlohmann::json& f, const engine::scene::TemplateContext& ctx) {
    categoryIconImage = At<engine::ui::Image>(f, "categoryIconImage", ctx);
    quoteMarkImage = At<engine::ui::Image>(f, "quoteMarkImage", ctx);
}

void QuoteGroupStateView::Deserialize(const nlohmann::json& f, const engine::scene::TemplateContext& ctx) {
    GroupState::Deserialize(f, ctx);
    quotePresenter = At<QuoteWordPresenter>(f, "quotePresenter", ctx);
    groupView = At<QuoteGroupSubView>(f, "groupView", ctx);
    quoteBubbleView = At<QuoteGroupSubView>(f, "quoteBubbleView", ctx);
}

QuoteGroupSubView* QuoteGroupStateView::SubView() {
    // Until one of the initialisers has chosen a face, the group face is the one to colour.
    if (!_subView) _subView = groupView;
    return _subView;
}

void QuoteGroupStateView::Initialize(const GroupInfo& info) {
    if (quoteBubbleView) quoteBubbleView->GetSceneObject().SetActive(false);
    // `_subView` has to follow the visible face, because Apply colours the quote mark only on that
    // one.
    _subView = groupView;
    if (groupView) {
        groupView->GetSceneObject().SetActive(true);
        groupView->UpdateCategoryImage(info.CategoryIcon);
    }
    GroupState::Initialize(info);
    // InitializeQuoteView switches the count label off, so a return to the group face must switch
    // it on again.
    if (text) text->GetSceneObject().SetActive(true);
    if (groupIcon) groupIcon->color.a = 1;
}

void QuoteGroupStateView::InitializeQuoteView(const std::string& icon) {
    if (text) {
        text->SetText("");
        text->GetSceneObject().SetActive(false);
    }
    if (groupView) groupView->GetSceneObject().SetActive(false);
    _subView = quoteBubbleView;
    if (quoteBubbleView) {
        quoteBubbleView->GetSceneObject().SetActive(true);
        quoteBubbleView->UpdateCategoryImage(icon);
    }
    // The quote face can appear on a tile that has no merged group yet, so the body is switched on
    // here.
    if (groupState) groupState->SetActive(true);
}

void QuoteGroupStateView::SetColor(WordState state) {
    // A presenter set in the data wins over the nearest parent. The cast gives both branches one
    // pointer type. The icon is not tinted here, unlike on the plain badge.
    auto* owner = quotePresenter ? static_cast<Presenter*>(quotePresenter) : Owner();
    if (!owner) return;
    const ColorState c = owner->GetPresenterColors(state);
    if (backGroundImage) backGroundImage->color = c.BackgroundColor;
    if (text) text->color = c.TextColor;
}

void QuoteGroupStateView::Apply(WordState state) {
    SetColor(state);
    auto* q = quotePresenter ? quotePresenter : dynamic_cast<QuoteWordPresenter*>(Owner());
    // The mark has its own colour, which only a quote tile can supply; on another tile this step
    // is skipped.
    if (q && SubView()) SubView()->UpdateMarkColor(q->GetQuoteColor(state));
}

}  // namespace tessaline::game
