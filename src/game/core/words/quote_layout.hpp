#pragma once
// The words of one quote, each revealed or not, as a quote tile knows them. Fixed words of the quote are
// written in braces in the quotes database; they start revealed only in the quote bubble's layout.
#include <optional>
#include <string>
#include <vector>

#include "app/content/quote_data.hpp"

namespace tessaline::game {

class QuoteWord {
public:
    QuoteWord(int index, std::string word, bool predefined, bool quoteBubble)
        : _index(index), _word(std::move(word)), _revealed(predefined && quoteBubble), _predefined(predefined) {}
    int Index() const { return _index; }
    const std::string& Word() const { return _word; }
    bool Revealed() const { return _revealed; }
    bool Predefined() const { return _predefined; }
    void Reveal() { _revealed = true; }
    void Reveal(std::string revealedWord) {
        _word = std::move(revealedWord);
        _revealed = true;
    }

private:
    int _index;
    std::string _word;
    bool _revealed;
    bool _predefined;
};

class QuoteLayout {
public:
    static constexpr const char* NonWordMarker = "{";
    static constexpr const char* InsideCurlyBracketsPattern = "\\{([^}]+)\\}";

    QuoteLayout() = default;
    QuoteLayout(const levels::QuoteData& data, bool isQuoteBubble);

    int QuoteID = -1;
    const std::string& QuoteName() const { return _quoteName; }
    const std::vector<QuoteWord>& Words() const { return _words; }
    bool IsQuoteBubble() const { return _isQuoteBubble; }

    // Reveals every word equal to the given one.
    void RevealWord(const std::string& word);
    // Takes in what the other layout of the same quote has revealed; a different quote is refused (logged).
    bool MergeQuoteLayout(const QuoteLayout& other);

private:
    std::string _quoteName;
    std::vector<QuoteWord> _words;
    bool _isQuoteBubble = false;
};

// A quote tile's text split into its parts: "<word>QuoteWord<id>" or "<quote>QuoteBubble<id>". Only the
// trailing id and then the trailing marker are removed, so digits inside the word stay.
struct QuoteTileText {
    int QuoteId = -1;
    bool IsBubble = false;
    std::string Text;  // the word (or the quote text) without marker and id
};
// nullopt when the text has no trailing quote id.
std::optional<QuoteTileText> ParseQuoteTileText(const std::string& tileText);

}  // namespace tessaline::game
