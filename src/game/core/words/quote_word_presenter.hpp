#pragma once
// The tile of a bonus-level quote: a quote word ("<word>QuoteWord<id>") or the quote bubble
// ("<quote>QuoteBubble<id>"). Keeps the quote's layout, reveals words as correct chains take them in and
// merges the layouts of merged tiles. The quote, its icon and the active-quote notice go through the tile
// services (ITileServices).

#include "game/core/words/presenter.hpp"
#include "game/core/words/quote_layout.hpp"

namespace tessaline::game {

class QuoteGroupStateView;

class QuoteWordPresenter : public Presenter {
public:
    QuoteGroupStateView* quoteGroupView = nullptr;

    bool QuoteBubble = false;
    QuoteLayout& GetQuoteLayout() { return _layout; }
    const QuoteLayout& GetQuoteLayout() const { return _layout; }

    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;
    void Initialize(const WordInit& init) override;
    engine::tasks::Task<void> GroupView(int collected, int total, bool playSFX, bool broom) override;
    void Disabled() override;
    void Clear() override;
    void SetState(WordState state) override;

    // Throws InvalidOperationException "{0} presenter state is not implemented!" for the bubble and broom states.
    Color GetQuoteColor(WordState state) const;

    // A correct chain: reveal and merge when the chain belongs to this tile's quote and holds this tile.
    void OnAllCorrectWordsSelected(const std::vector<Presenter*>& chain);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    QuoteLayout _layout;
    levels::QuoteData _quoteData;
    engine::signals::Subscription _correct;
};

}  // namespace tessaline::game
