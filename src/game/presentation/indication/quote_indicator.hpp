#pragma once
// QuoteIndicator: shows the quote of a bonus level's quote tile with the words found so far ("[...]" for a
// word still missing, found words in bold until the whole quote is found), the tile's category and the
// quote's icon. After it is switched on for a tile it replays its general clip once when the selection ends
// or a single tile is selected.
#include <string>

#include "engine/signals/subscription.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "game/core/indication/match_indicator.hpp"

namespace tessaline::game {
class QuoteLayout;
}

namespace tessaline::game::presentation::indication {

using game::indication::ClipId;

class QuoteIndicator : public game::indication::MatchIndicator {
public:
    static constexpr const char* EmptyWordTemplate = "[...]";
    static constexpr const char* OpenBoldTag = "<b>";
    static constexpr const char* CloseBoldTag = "</b>";

    engine::ui::Text* quoteCategoryTextField = nullptr;
    engine::ui::Text* quoteTextField = nullptr;
    engine::ui::Image* groupIcon = nullptr;

    // The quote text of a layout: each word followed by one blank, unrevealed ones as "[...]", revealed ones
    // that are not fixed text of the quote in "<b>" "</b>"; without any tags once every word is revealed.
    static std::string BuildQuoteText(const QuoteLayout& layout);
    // The text last built (with its tags); the label shows it without them, as it draws no rich text.
    const std::string& QuoteText() const { return _quoteText; }

    void Initialize(Presenter* presenter) override;
    void BlinkIndicator(Presenter* presenter, const ClipId& audioClipId) override;
    void BlinkIndicator(Presenter* presenter, const ClipId& audioClipId,
                        const std::vector<Presenter*>& wordsInSelection) override;
    void SwitchIndicator(Presenter* presenter) override;
    void SwitchOff() override { UnsubscribeSignals(); }

    void AnimateIndicator();
    static bool GroupOrQuote(const std::vector<Presenter*>& words);

    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void SubscribeSignals();
    void UnsubscribeSignals();
    void UnselectedWords();

    std::string _quoteText;
    engine::signals::Subscription _selectionEnded, _singleState, _showOnce, _hideOnce;
};

}  // namespace tessaline::game::presentation::indication
