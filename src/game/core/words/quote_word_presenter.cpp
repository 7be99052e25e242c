/*
 * Turns a quote tile's raw text into a layout, decides which of the tile's views shows and updates
 * the layout when correct chains are reported. Initialize parses the text, fetches the quote by id
 * and builds the layout; SetState, GroupView and the chain handler read it afterwards. The quote
 * name in the layout ties a tile to its quote: it picks the icon and must equal a chain's category
 * before anything is revealed. The chain subscription begins in OnEnable and is dropped by
 * OnDisable or Disabled.
 */
#include "game/core/words/quote_word_presenter.hpp"

#include <algorithm>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/content/level_log.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "engine/core/exceptions.hpp"
#include "engine/scene/template_context.hpp"
#include "game/core/words/group_state.hpp"

namespace tessaline::game {

namespace {
const levels::LevelLog kLog("QuoteWordPresenter");
}

void QuoteWordPresenter::Deserialize(const nlohmann::json& f, const engine::scene::TemplateContext& ctx) {
    Presenter::Deserialize(f, ctx);
    if (auto it = f.find("quoteGroupView"); it != f.end() && it->is_string())
        quoteGroupView = ctx.GetComponent<QuoteGroupStateView>(it->get<std::string>());
    // Filled only when still null after the base has run, so a view that is already set is kept.
    if (!groupStateView) groupStateView = quoteGroupView;
}

// "HopeQuoteWord12" gives the text "Hope", id 12 and no bubble, so the base sees only "Hope". A
// text without an id takes the early return and ends with default quote data and a default layout.
void QuoteWordPresenter::Initialize(const WordInit& init) {
    auto parsed = ParseQuoteTileText(init.Word);
    if (!parsed) {
        // No quote id: a plain quote word with an empty layout, so later quote operations do nothing.
        kLog.Error("Quote tile text without a quote id: {}", init.Word);
        Show(generalWordState, true);
        if (quoteGroupView) quoteGroupView->GetSceneObject().SetActive(false);
        QuoteBubble = false;
        // Without an id the parser gives no clean text, so both markers are cut here:
        // "HopeQuoteWord" is set up as "Hope".
        Presenter::Initialize(WordInit(RemoveAll(RemoveAll(init.Word, kQuoteWordMarker), kQuoteBubbleMarker),
                                       init.Category, init.LevelType, init.WordPresenterType));
        _quoteData = {};
        _layout = QuoteLayout();
        return;
    }
    _services.UpdateActiveQuoteIDs(parsed->QuoteId);
    if (!parsed->IsBubble) {
        Show(generalWordState, true);
        if (quoteGroupView) quoteGroupView->GetSceneObject().SetActive(false);
    }
    QuoteBubble = parsed->IsBubble;
    Presenter::Initialize(WordInit(parsed->Text, init.Category, init.LevelType, init.WordPresenterType));
    _quoteData = _services.GetQuoteDataById(parsed->QuoteId);
    // Id 0 with no quote text counts as a quote that was not found; the record then takes the
    // parsed id, so the layout is still built from data carrying this tile's id.
    if (_quoteData.id == 0 && _quoteData.quote.empty()) _quoteData.id = parsed->QuoteId;
    _layout = QuoteLayout(_quoteData, QuoteBubble);
    // Must follow the layout's construction, because the bubble state looks up its icon by the
    // layout's quote name.
    if (QuoteBubble) SetState(WordState::QuoteBubbleState);
}

engine::tasks::Task<void> QuoteWordPresenter::GroupView(int collected, int total, bool playSFX, bool) {
    const std::string icon = _services.GetQuoteIcon(_layout.QuoteName());
    if (quoteGroupView) quoteGroupView->Initialize(GroupInfo{collected, total, icon, playSFX});
    // Group is started and not awaited, so the returned task can finish before Group does.
    Group(collected, total).Forget();
    co_return;
}

void QuoteWordPresenter::SetState(WordState state) {
    CurrentState = state;
    QuoteWord = true;
    if (state == WordState::QuoteBubbleState) {
        // Later states do not reset this here: a bubble that moves on to Selected still takes the
        // QuoteState branch below, showing the quote view and hiding the plain word.
        QuoteState = true;
        Show(generalWordState, false);
        if (quoteGroupView) {
            quoteGroupView->GetSceneObject().SetActive(true);
            quoteGroupView->InitializeQuoteView(_services.GetQuoteIcon(_layout.QuoteName()));
        }
        return;
    }
    // Returns before the colours are applied and leaves quoteGroupView as it was.
    // disabledStateView shows only when GameField() is false.
    if (state == WordState::Disabled) {
        Show(disabledStateView, !_services.GameField());
        Show(backgroundview, false);
        Show(generalWordState, false);
        return;
    }
    Show(backgroundview, true);
    Show(disabledStateView, false);
    if (QuoteState) {
        if (quoteGroupView) quoteGroupView->GetSceneObject().SetActive(true);
        Show(generalWordState, false);
    } else {
        if (quoteGroupView) quoteGroupView->GetSceneObject().SetActive(GroupState);
        // The plain word gives way to the group view: Default with GroupState false shows it,
        // while GroupState true hides it in whatever state.
        Show(generalWordState, state != WordState::GroupView && !GroupState);
    }
    ApplyColors(GetPresenterColors(state));
}

// Some states share a colour: Disabled and GroupView use the default one, Booster the corrected
// one. A new WordState value ends in the throw until it gets a case here.
engine::scene::Color QuoteWordPresenter::GetQuoteColor(WordState state) const {
    const auto& c = WordConfig();
    switch (state) {
        case WordState::Default:
        case WordState::Disabled:
        case WordState::GroupView:
            return c.defaultColor;
        case WordState::Selected:
            return c.selectedColor;
        case WordState::Incorrect:
            return c.incorrectColor;
        case WordState::Booster:
        case WordState::Completed:
            return c.correctedColor;
        default:
            break;
    }
    throw engine::InvalidOperationException(
        fmt::format("{0} presenter state is not implemented!", WordStateName(state)));
}

// Each listening tile gets the whole chain and updates only its own layout. The first tile's
// category stands for the chain. With a plain tile A, a plain tile B and a grouped tile C, A
// reveals the words of A and B and merges C's layout.
void QuoteWordPresenter::OnAllCorrectWordsSelected(const std::vector<Presenter*>& chain) {
    if (chain.empty() || !chain.front()) return;
    const std::string& quote = chain.front()->Category;
    if (quote.empty() || quote != _layout.QuoteName()) return;
    if (std::find(chain.begin(), chain.end(), this) == chain.end()) return;
    for (Presenter* p : chain) {
        if (!p) continue;
        auto* q = dynamic_cast<QuoteWordPresenter*>(p);
        if (q && (p->GroupState || p->QuoteState)) {
            // A grouped or bubble tile may stand for several revealed words, so its layout is
            // merged instead of its single Word. This tile's own layout needs no merging into
            // itself.
            if (q != this) _layout.MergeQuoteLayout(q->_layout);
        } else {
            _layout.RevealWord(p->Word);
        }
    }
}

void QuoteWordPresenter::Disabled() {
    Presenter::Disabled();
    // Only OnEnable subscribes again, so a disabled tile hears no chains until it is next enabled.
    _correct = {};
}

void QuoteWordPresenter::Clear() {
    Presenter::Clear();
    QuoteBubble = false;
    Show(generalWordState, false);
    if (quoteGroupView) quoteGroupView->GetSceneObject().SetActive(false);
}

void QuoteWordPresenter::OnEnable() {
    Presenter::OnEnable();
    // The handler captures this, so the subscription is kept in a member and must be dropped
    // before the tile goes away.
    if (_services.SignalBus)
        _correct = _services.SignalBus->Subscribe<app::signals::GameplaySignal::AllCorrectWordsSelected>(
            [this](const app::signals::GameplaySignal::AllCorrectWordsSelected& s) {
                if (IsDisabled) return;
                std::vector<Presenter*> chain;
                for (const auto& p : s.WordPresenters) chain.push_back(AsPresenter(p));
                OnAllCorrectWordsSelected(chain);
            });
}

void QuoteWordPresenter::OnDisable() {
    Presenter::OnDisable();
    _correct = {};
}

}  // namespace tessaline::game
