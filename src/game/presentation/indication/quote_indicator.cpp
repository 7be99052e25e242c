/*
 * Builds the text of a partly found quote from its layout and puts it, with icon and category, on
 * the indicator. Switching on refreshes the content, starts the clip and then waits for the
 * selection to end; a plain blink refreshes and animates without waiting; a blink with a word list
 * only refreshes the content.
 */
#include "game/presentation/indication/quote_indicator.hpp"

#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include "engine/scene/scene_object.hpp"
#include "engine/scene/template_context.hpp"
#include "game/core/words/quote_word_presenter.hpp"
#include "game/presentation/template_fields.hpp"

namespace tessaline::game::presentation::indication {

namespace sig = app::signals;

namespace {
// The search resumes at the place of the last erasure, so adjacent matches are removed too. The
// part must not be empty, as an empty match would never end the loop.
void EraseAll(std::string& text, const std::string& part) {
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at)) text.erase(at, part.size());
}
}  // namespace

void QuoteIndicator::Deserialize(const nlohmann::json& f, const engine::scene::TemplateContext& ctx) {
    MatchIndicator::Deserialize(f, ctx);
    quoteCategoryTextField = fields::ComponentAt<engine::ui::Text>(f, "quoteCategoryTextField", ctx);
    quoteTextField = fields::ComponentAt<engine::ui::Text>(f, "quoteTextField", ctx);
    groupIcon = fields::ComponentAt<engine::ui::Image>(f, "groupIcon", ctx);
}

std::string QuoteIndicator::BuildQuoteText(const QuoteLayout& layout) {
    std::string text;
    bool allRevealed = true;
    for (const auto& word : layout.Words()) {
        // Tested before Predefined, so a fixed word that is not revealed is also shown as a gap.
        // With "to" fixed, "be" found and a third word missing, the text is "to <b>be</b> [...] ",
        // trailing blank included.
        if (!word.Revealed()) {
            allRevealed = false;
            text += EmptyWordTemplate;
        } else if (word.Predefined()) {
            text += word.Word();
        } else {
            text += OpenBoldTag + word.Word() + CloseBoldTag;
        }
        text += ' ';
    }
    if (allRevealed) {
        EraseAll(text, OpenBoldTag);
        EraseAll(text, CloseBoldTag);
    }
    return text;
}

void QuoteIndicator::Initialize(Presenter* p) {
    // For another kind of tile, or null, the cast fails and the indicator keeps its earlier text
    // and icon.
    auto* quote = dynamic_cast<QuoteWordPresenter*>(p);
    if (!quote) {
        spdlog::debug("[QuoteIndicator] No quote word presenter has been found!");
        return;
    }
    const auto& layout = quote->GetQuoteLayout();
    if (groupIcon) groupIcon->sprite = BonusConfig->GetQuoteIcon(layout.QuoteName());
    _quoteText = BuildQuoteText(layout);
    if (quoteTextField) {
        // The tags are stripped from a copy, so QuoteText() still returns them.
        std::string shown = _quoteText;
        EraseAll(shown, OpenBoldTag);
        EraseAll(shown, CloseBoldTag);
        quoteTextField->SetText(std::move(shown));
    }
    if (quoteCategoryTextField) quoteCategoryTextField->SetText(p->Category);
}

void QuoteIndicator::BlinkIndicator(Presenter* p, const ClipId& clip) {
    // Ends the wait begun by SwitchIndicator, so a later end of selection does not replay the clip
    // after this blink.
    UnsubscribeSignals();
    MatchIndicator::BlinkIndicator(p, clip);
    Initialize(p);
    AnimateIndicator();
}

// The words must all be in the quote state or all in the group state: one of each gives false, as
// does a null entry. An empty list gives true, so the caller rejects it first.
bool QuoteIndicator::GroupOrQuote(const std::vector<Presenter*>& words) {
    bool quote = true, group = true;
    for (auto* w : words) {
        quote = quote && w && w->QuoteState;
        group = group && w && w->GroupState;
    }
    return quote || group;
}

void QuoteIndicator::BlinkIndicator(Presenter* p, const ClipId&, const std::vector<Presenter*>& words) {
    if (words.empty() || !GroupOrQuote(words)) return;
    for (auto* w : words)
        if (!w || w->PresenterType != WordPresenterType::BonusBubble) return;
    Initialize(p);
}

void QuoteIndicator::SwitchIndicator(Presenter* p) {
    Initialize(p);
    AnimateIndicator();
    // Any earlier pair is dropped before the new one is made, so switching twice still gives one
    // replay.
    UnsubscribeSignals();
    SubscribeSignals();
}

void QuoteIndicator::AnimateIndicator() {
    // This check covers the switch, the blink and the replay alike: while State is set none of
    // them starts the clip here.
    if (!State) PlayAnimation(generalClip);
}

void QuoteIndicator::SubscribeSignals() {
    if (!SignalBus) return;
    _selectionEnded = SignalBus->Subscribe<sig::GameplaySignal::SelectionEnded>([this] { UnselectedWords(); });
    _singleState = SignalBus->Subscribe<sig::GameplaySignal::SingleStateWordSelected>([this] { UnselectedWords(); });
}

void QuoteIndicator::UnsubscribeSignals() {
    _selectionEnded = {};
    _singleState = {};
}

void QuoteIndicator::UnselectedWords() {
    // Whichever of the two signals comes first drops both subscriptions, so the other cannot start
    // a second replay.
    UnsubscribeSignals();
    AnimateIndicator();
}

void QuoteIndicator::OnEnable() {
    if (!SignalBus) return;
    _showOnce = SignalBus->Subscribe<sig::GameplaySignal::ShowOnceAnimation>([this] { OnShowOnceAnimation(); });
    _hideOnce = SignalBus->Subscribe<sig::GameplaySignal::HideOnceAnimation>([this] { OnHideOnceAnimation(); });
}

void QuoteIndicator::OnDisable() {
    _showOnce = {};
    _hideOnce = {};
}

}  // namespace tessaline::game::presentation::indication
