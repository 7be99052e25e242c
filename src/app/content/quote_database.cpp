/*
 * Loads the quote list from a JSON file, looks quotes up by id and writes the list back. LoadFile
 * reads the file and hands the document to FromJson with the path as log name. A wrong outer shape
 * fails the whole load, while a bad record costs only itself.
 */
#include "app/content/quote_database.hpp"

#include "app/content/level_database.hpp"
#include "app/content/level_log.hpp"

namespace tessaline::configs {

using ojson = nlohmann::ordered_json;

levels::QuoteData SOQuotesDatabase::GetQuoteDataById(int id) const {
    for (const auto& q : quoteDatabaseFromXML)
        if (q.id == id) return q;
    // Id 0 is also what a quote without a readable id keeps, so it does not by itself prove a
    // miss.
    return levels::QuoteData{};
}

std::optional<SOQuotesDatabase> SOQuotesDatabase::FromJson(const ojson& j, std::string* error,
                                                           std::string_view source) {
    // The tests must stay in this order: indexing a const JSON object with a missing key is
    // undefined, so contains has to come first.
    if (!j.is_object() || !j.contains("quoteDatabaseFromXML") || !j["quoteDatabaseFromXML"].is_array()) {
        if (error) *error = std::string(source) + " has no \"quoteDatabaseFromXML\" list";
        return std::nullopt;
    }
    static const levels::LevelLog log("SOQuotesDatabase");
    SOQuotesDatabase db;
    const auto& list = j["quoteDatabaseFromXML"];
    for (std::size_t i = 0; i < list.size(); ++i) {
        std::string why;
        std::vector<std::string> problems;
        auto quote = levels::QuoteDataFromJson(list[i], &why, &problems);
        // Uses the position in the file. If record 1 of 0 to 2 is skipped, record 2 is stored at
        // position 1 but still logged as [2].
        const std::string record = "quoteDatabaseFromXML[" + std::to_string(i) + "]";
        if (!quote) {
            log.Error("{}: {} skipped: {}", source, record, why);
            continue;
        }
        log.MemberProblems(source, record, problems);
        db.quoteDatabaseFromXML.push_back(std::move(*quote));
    }
    return db;
}

std::optional<SOQuotesDatabase> SOQuotesDatabase::LoadFile(const std::filesystem::path& path, std::string* error) {
    auto j = ReadLevelContentJson(path, error);
    if (!j) return std::nullopt;
    return FromJson(*j, error, path.string());
}

ojson SOQuotesDatabase::ToJson() const { return ojson{{"quoteDatabaseFromXML", quoteDatabaseFromXML}}; }

}  // namespace tessaline::configs
