/*
 * Loads the authored level lists from JSON, writes them back, and works out which level ids are
 * played in what order. LoadFile reads the text and passes the parsed document to FromJson, which
 * fills three lists and drops bad records one at a time, so a single broken level does not lose
 * the rest. The sequence getters all go through LevelSequenceFromRemote, which takes a remote id
 * array whole or falls back to the authored ids.
 */
#include "app/content/level_database.hpp"

#include <fstream>
#include <sstream>

#include "app/content/level_log.hpp"
#include "engine/core/bounded_json.hpp"

namespace tessaline::configs {

using ojson = nlohmann::ordered_json;
using levels::LevelInfoPtr;

std::vector<std::string> LevelSequenceFromRemote(std::string_view text, const std::vector<LevelInfoPtr>& authored) {
    auto authoredIds = [&] {
        std::vector<std::string> ids;
        ids.reserve(authored.size());
        for (const auto& l : authored)
            if (l) ids.push_back(l->id);
        return ids;
    };
    // These two forms return before parsing and log nothing; an array such as "[ ]" gets past here
    // and falls back further down with a warning.
    if (text.empty() || text == "[]") return authoredIds();
    auto parsed = engine::ParseJson<ojson>(text);
    static const levels::LevelLog log("SOLevels");
    if (parsed.is_discarded() || !parsed.is_array()) {
        log.Warning("Remote level order is not a JSON array; using the authored order");
        return authoredIds();
    }
    std::vector<std::string> ids;
    for (const auto& e : parsed) {
        // One bad element rejects the whole array: ["a", 5] gives the authored order, not just
        // "a", so a remote order is never half applied.
        if (!e.is_string()) {
            log.Warning("Remote level order holds a value that is not text; using the authored order");
            return authoredIds();
        }
        ids.push_back(e.get<std::string>());
    }
    if (ids.empty()) {
        // An array written with blanks inside the brackets would leave no level to play.
        log.Warning("Remote level order \"{}\" is empty; using the authored order", std::string(text));
        return authoredIds();
    }
    return ids;
}

std::vector<std::string> SOLevels::GetDefaultLevelSequence(std::string_view sequence) const {
    return LevelSequenceFromRemote(sequence, defaultLevels);
}
std::vector<std::string> SOLevels::GetDailyLevelSequence(std::string_view levelOrder) const {
    return LevelSequenceFromRemote(levelOrder, dailyChallengeLevels);
}
std::vector<std::string> SOLevels::GetBonusLevelSequence(std::string_view levelsOrder) const {
    return LevelSequenceFromRemote(levelsOrder, bonusLevels);
}

std::string SOLevels::GetLevelIdByIndex(int index, std::string_view levelsOrder) const {
    auto seq = GetBonusLevelSequence(levelsOrder);
    // The sign is tested before the cast, since -1 as size_t would be huge. With two ids, indexes
    // 0 and 1 answer and 2 gives "".
    if (index < 0 || static_cast<std::size_t>(index) >= seq.size()) return {};
    return seq[static_cast<std::size_t>(index)];
}

std::optional<ojson> ReadLevelContentJson(const std::filesystem::path& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open " + path.string();
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    auto j = engine::ParseJson<ojson>(ss.str());
    if (j.is_discarded()) {
        if (error) *error = path.string() + " is not valid JSON";
        return std::nullopt;
    }
    return j;
}

std::optional<SOLevels> SOLevels::FromJson(const ojson& j, std::string* error, std::string_view source) {
    if (!j.is_object()) {
        if (error) *error = std::string(source) + " is not a JSON object";
        return std::nullopt;
    }
    static const levels::LevelLog log("SOLevels");
    SOLevels db;
    auto readList = [&](const char* key, std::vector<LevelInfoPtr>& out) {
        auto it = j.find(key);
        // A missing key leaves the list empty without a log line; neither this nor a wrong type
        // fails the document.
        if (it == j.end()) return;
        if (!it->is_array()) {
            log.Error("{}: \"{}\" is {}, not an array; the list is empty", source, key, it->type_name());
            return;
        }
        for (std::size_t i = 0; i < it->size(); ++i) {
            std::string why;
            std::vector<std::string> problems;
            auto level = levels::LevelInfoFromJson((*it)[i], &why, &problems);
            // The index is the position in the JSON array, so it still finds the record when
            // earlier ones were skipped and the output list is shorter.
            const std::string record = std::string(key) + "[" + std::to_string(i) + "]";
            if (!level) {
                log.Error("{}: {} skipped: {}", source, record, why);
                continue;
            }
            // Has to come before the push below, which moves the level out and its id with it.
            log.MemberProblems(source, record + " " + level->id, problems);
            out.push_back(std::make_shared<levels::LevelInfo>(std::move(*level)));
        }
    };
    readList("defaultLevels", db.defaultLevels);
    readList("dailyChallengeLevels", db.dailyChallengeLevels);
    readList("bonusLevels", db.bonusLevels);
    return db;
}

std::optional<SOLevels> SOLevels::LoadFile(const std::filesystem::path& path, std::string* error) {
    auto j = ReadLevelContentJson(path, error);
    if (!j) return std::nullopt;
    return FromJson(*j, error, path.string());
}

// Uses the keys FromJson reads, so the result can be loaded again; ordered_json keeps them in this
// order.
ojson SOLevels::ToJson() const {
    ojson j = ojson::object();
    auto list = [](const std::vector<LevelInfoPtr>& v) {
        ojson a = ojson::array();
        for (const auto& l : v) a.push_back(*l);
        return a;
    };
    j["defaultLevels"] = list(defaultLevels);
    j["dailyChallengeLevels"] = list(dailyChallengeLevels);
    j["bonusLevels"] = list(bonusLevels);
    return j;
}

}  // namespace tessaline::configs
