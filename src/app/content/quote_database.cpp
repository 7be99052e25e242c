#include "app/content/quote_database.hpp"

#include "app/content/level_database.hpp"
#include "app/content/level_log.hpp"

namespace tessaline::configs {

using ojson = nlohmann::ordered_json;

levels::QuoteData SOQuotesDatabase::GetQuoteDataById(int id) const {
    for (const auto& q : quoteDatabaseFromXML)
        if (q.id == id) return q;
    return levels::QuoteData{};
}

std::optional<SOQuotesDatabase> SOQuotesDatabase::FromJson(const ojson& j, std::string* error) {
    if (!j.is_object() || !j.contains("quoteDatabaseFromXML") || !j["quoteDatabaseFromXML"].is_array()) {
        if (error) *error = "quotes database has no \"quoteDatabaseFromXML\" list";
        return std::nullopt;
    }
    static const levels::LevelLog log("SOQuotesDatabase");
    SOQuotesDatabase db;
    for (const auto& q : j["quoteDatabaseFromXML"]) {
        std::string why;
        auto quote = levels::QuoteDataFromJson(q, &why);
        if (!quote) {
            log.Error("Skipped a quote: {}", why);
            continue;
        }
        db.quoteDatabaseFromXML.push_back(std::move(*quote));
    }
    return db;
}

std::optional<SOQuotesDatabase> SOQuotesDatabase::LoadFile(const std::filesystem::path& path, std::string* error) {
    auto j = ReadLevelContentJson(path, error);
    if (!j) return std::nullopt;
    return FromJson(*j, error);
}

ojson SOQuotesDatabase::ToJson() const { return ojson{{"quoteDatabaseFromXML", quoteDatabaseFromXML}}; }

}  // namespace tessaline::configs
