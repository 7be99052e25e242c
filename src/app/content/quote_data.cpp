/*
 * Converts a QuoteData to and from ordered JSON under the same four keys, so a written record can
 * be read back. Reading starts from a default record and overwrites member by member, passing one
 * problem list through all the readers.
 */
#include "app/content/quote_data.hpp"

#include "app/content/content_members.hpp"

namespace tessaline::levels {

using ojson = nlohmann::ordered_json;

void to_json(ojson& j, const QuoteData& q) {
    j = ojson::object();
    j["id"] = q.id;
    j["quote"] = q.quote;
    j["wordsCount"] = q.wordsCount;
    j["words"] = q.words;
}

std::optional<QuoteData> QuoteDataFromJson(const ojson& j, std::string* error, std::vector<std::string>* problems) {
    using namespace content_members;
    if (!j.is_object()) {
        if (error) *error = std::string("quote is ") + j.type_name() + ", not an object";
        return std::nullopt;
    }
    QuoteData q;
    ReadInt(j, "id", q.id, problems);
    ReadText(j, "quote", q.quote, problems);
    // The record holds this number as text and writes it as text, so input may carry either form.
    ReadTextOrInt(j, "wordsCount", q.wordsCount, problems);
    ReadTexts(j, "words", q.words, problems);
    return q;
}

}  // namespace tessaline::levels
