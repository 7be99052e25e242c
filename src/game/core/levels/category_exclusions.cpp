/*
 * Builds a two-way lookup of category pairs from a JSON document and answers whether two
 * categories exclude each other. The file loaders feed the parser, the parser feeds Add, and Add
 * keeps two structures in step: the pair list in the order of arrival and the partner sets that
 * the queries read. Bad input costs only the entry or the file concerned, so a caller can go on
 * with what was read. Names are compared exactly, upper and lower case included.
 */
#include "game/core/levels/category_exclusions.hpp"

#include <fmt/format.h>

#include "app/content/level_database.hpp"
#include "app/content/level_log.hpp"

namespace tessaline::levels {

namespace {
const LevelLog& Log() {
    static const LevelLog log("CategoryExclusions");
    return log;
}
}  // namespace

CategoryExclusions CategoryExclusions::FromJson(const nlohmann::ordered_json& j, std::vector<std::string>& problems) {
    CategoryExclusions table;
    auto list = j.is_object() ? j.find("categoryExclusions") : j.end();
    // The object test stands first so that the end iterator of a document that is no object is
    // never dereferenced.
    if (!j.is_object() || list == j.end() || !list->is_array()) {
        problems.push_back("not an object with a \"categoryExclusions\" array; no pairs are excluded");
        return table;
    }
    for (std::size_t i = 0; i < list->size(); ++i) {
        const auto& pair = (*list)[i];
        const bool texts = pair.is_array() && pair.size() == 2 && pair[0].is_string() && pair[1].is_string();
        if (!texts) {
            problems.push_back(
                fmt::format("categoryExclusions[{}] is {}, not a pair of category names; skipped", i, pair.dump()));
            continue;
        }
        const auto a = pair[0].get<std::string>();
        const auto b = pair[1].get<std::string>();
        if (a.empty() || b.empty() || a == b) {
            problems.push_back(
                fmt::format("categoryExclusions[{}] {} does not name two categories; skipped", i, pair.dump()));
            continue;
        }
        table.Add(a, b);
    }
    return table;
}

CategoryExclusions CategoryExclusions::LoadFile(const std::filesystem::path& path, std::vector<std::string>& problems) {
    std::string error;
    auto j = configs::ReadLevelContentJson(path, &error);
    if (!j) {
        problems.push_back(error + "; no pairs are excluded");
        return {};
    }
    return FromJson(*j, problems);
}

CategoryExclusions CategoryExclusions::LoadFileLogged(const std::filesystem::path& path) {
    std::vector<std::string> problems;
    auto table = LoadFile(path, problems);
    for (const auto& p : problems) Log().Error("{}: {}", path.filename().string(), p);
    return table;
}

void CategoryExclusions::Add(const std::string& a, const std::string& b) {
    // Both directions are written together, so finding b under a proves the pair known in either
    // order: after (a, b), adding (b, a) stops here and the list keeps the first form.
    if (!_partners[a].insert(b).second) return;
    _partners[b].insert(a);
    _pairs.emplace_back(a, b);
}

bool CategoryExclusions::Excluded(const std::string& a, const std::string& b) const {
    auto it = _partners.find(a);
    return it != _partners.end() && it->second.count(b) != 0;
}

// An unknown category or an empty list of others gives false.
bool CategoryExclusions::ExcludedWithAny(const std::string& category, const std::vector<std::string>& others) const {
    auto it = _partners.find(category);
    if (it == _partners.end()) return false;
    for (const auto& o : others)
        if (it->second.count(o)) return true;
    return false;
}

}  // namespace tessaline::levels
