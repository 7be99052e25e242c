#pragma once
// One quote of the quotes database. Words in braces are fixed text of the quote, not tiles.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tessaline::levels {

class QuoteData {
public:
    QuoteData() = default;
    QuoteData(int id_, std::string quote_, int wordsCount_, std::vector<std::string> words_)
        : id(id_), quote(std::move(quote_)), wordsCount(std::to_string(wordsCount_)), words(std::move(words_)) {}

    int id = 0;
    std::string quote;
    std::string wordsCount;  // decimal text
    std::vector<std::string> words;
    bool operator==(const QuoteData&) const = default;
};

void to_json(nlohmann::ordered_json& j, const QuoteData& q);
// Tolerant: a mistyped member keeps its default and is noted in `problems`; a non-object fails.
std::optional<QuoteData> QuoteDataFromJson(const nlohmann::ordered_json& j, std::string* error = nullptr,
                                           std::vector<std::string>* problems = nullptr);

}  // namespace tessaline::levels
