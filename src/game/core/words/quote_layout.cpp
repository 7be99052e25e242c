/*
 * Builds the word list of a quote, tracks which words are revealed, and splits a quote tile's text
 * into words, marker and quote id. A layout starts from the quote's data; words are then revealed
 * by text, or by position when another layout of the same quote is merged in. Parsing tile text is
 * independent of any layout.
 */
#include "game/core/words/quote_layout.hpp"

#include <charconv>
#include <regex>

#include "app/content/level_log.hpp"
#include "game/core/words/word_types.hpp"

namespace tessaline::game {

namespace {
const levels::LevelLog kLog("QuoteLayout");

// The size test comes first because the unsigned subtraction would wrap for a string shorter than
// the tail.
bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}
}  // namespace

QuoteLayout::QuoteLayout(const levels::QuoteData& data, bool isQuoteBubble)
    : QuoteID(data.id), _quoteName(data.quote), _isQuoteBubble(isQuoteBubble) {
    static const std::regex pattern(InsideCurlyBracketsPattern);
    int index = 0;
    for (const auto& raw : data.words) {
        std::string word = raw;
        const bool predefined = raw.find(NonWordMarker) != std::string::npos;
        if (predefined) {
            std::smatch m;
            // Without a match the raw word stays, markers included, and still counts as
            // predefined.
            if (std::regex_search(raw, m, pattern))
                word = m[1].str();
            else
                kLog.Error("Unable to clean revealed word {}", raw);
        }
        _words.emplace_back(index++, std::move(word), predefined, isQuoteBubble);
    }
}

// A word that occurs twice in the quote is revealed at both places.
void QuoteLayout::RevealWord(const std::string& word) {
    for (auto& w : _words)
        if (w.Word() == word) w.Reveal();
}

bool QuoteLayout::MergeQuoteLayout(const QuoteLayout& other) {
    if (other._quoteName != _quoteName) {
        kLog.Error("There was a try to update {} layout with {}", _quoteName, other._quoteName);
        return false;
    }
    // Words pair up by position, and extra words of the longer layout are ignored. Merging only
    // adds reveals.
    for (size_t i = 0; i < _words.size() && i < other._words.size(); ++i) {
        if (!other._words[i].Revealed()) continue;
        // One bubble layout is enough: this one turns into a bubble at the first revealed word and
        // takes the other's text from there on.
        if (_isQuoteBubble || other._isQuoteBubble) {
            _isQuoteBubble = true;
            _words[i].Reveal(other._words[i].Word());
        } else {
            _isQuoteBubble = false;
            _words[i].Reveal();
        }
    }
    return true;
}

std::optional<QuoteTileText> ParseQuoteTileText(const std::string& tileText) {
    size_t digits = 0;
    // Counts digits from the end, so a text ending in "12" gives digits = 2 and id 12.
    while (digits < tileText.size() && std::isdigit(static_cast<unsigned char>(tileText[tileText.size() - 1 - digits])))
        ++digits;
    if (digits == 0) return std::nullopt;
    QuoteTileText out;
    const char* first = tileText.data() + tileText.size() - digits;
    // An id too large for its type also yields no result.
    if (std::from_chars(first, tileText.data() + tileText.size(), out.QuoteId).ec != std::errc()) return std::nullopt;
    std::string rest = tileText.substr(0, tileText.size() - digits);
    if (EndsWith(rest, kQuoteBubbleMarker)) {
        out.IsBubble = true;
        rest.resize(rest.size() - std::string(kQuoteBubbleMarker).size());
    } else if (EndsWith(rest, kQuoteWordMarker)) {
        rest.resize(rest.size() - std::string(kQuoteWordMarker).size());
    } else {
        // With no marker directly before the id, the text stays whole and a bubble marker anywhere
        // in it decides the kind.
        out.IsBubble = Contains(rest, kQuoteBubbleMarker);
    }
    out.Text = std::move(rest);
    return out;
}

}  // namespace tessaline::game
