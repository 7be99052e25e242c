#include "app/content/quote_data.hpp"

namespace tessaline::levels {

using ojson = nlohmann::ordered_json;

void to_json(ojson& j, const QuoteData& q) {
    j = ojson::object();
    j["id"] = q.id;
    j["quote"] = q.quote;
    j["wordsCount"] = q.wordsCount;
    j["words"] = q.words;
}

std::optional<QuoteData> QuoteDataFromJson(const ojson& j, std::string* error) {
    if (!j.is_object()) {
        if (error) *error = "quote is not an object";
        return std::nullopt;
    }
    QuoteData q;
    if (auto it = j.find("id"); it != j.end() && it->is_number_integer()) q.id = it->get<int>();
    if (auto it = j.find("quote"); it != j.end() && it->is_string()) q.quote = it->get<std::string>();
    if (auto it = j.find("wordsCount"); it != j.end()) {
        if (it->is_string()) q.wordsCount = it->get<std::string>();
        else if (it->is_number_integer()) q.wordsCount = std::to_string(it->get<long long>());
    }
    if (auto it = j.find("words"); it != j.end() && it->is_array())
        for (const auto& w : *it)
            if (w.is_string()) q.words.push_back(w.get<std::string>());
    return q;
}

}  // namespace tessaline::levels
