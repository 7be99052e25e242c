#pragma once
// The quotes database of the bonus levels.
#include "app/content/config.hpp"
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/content/quote_data.hpp"

namespace tessaline::configs {

class SOQuotesDatabase : public Config {
public:
    std::vector<levels::QuoteData> quoteDatabaseFromXML;

    virtual ~SOQuotesDatabase() = default;
    void Initialize() override {}
    const std::vector<levels::QuoteData>& QuoteDatabaseFromXML() const { return quoteDatabaseFromXML; }

    // The first quote with that id, or a new empty record (id 0) that is not stored.
    levels::QuoteData GetQuoteDataById(int id) const;

    // {"quoteDatabaseFromXML": [{"id", "quote", "wordsCount", "words"}, ...]}
    // `source` names the file in the log: a record that is not an object is skipped, a member of the wrong type
    // keeps its default, each with a line naming the record and the member.
    static std::optional<SOQuotesDatabase> FromJson(const nlohmann::ordered_json& j, std::string* error = nullptr,
                                                    std::string_view source = "quotes database");
    static std::optional<SOQuotesDatabase> LoadFile(const std::filesystem::path& path, std::string* error = nullptr);
    nlohmann::ordered_json ToJson() const;
};

}  // namespace tessaline::configs
