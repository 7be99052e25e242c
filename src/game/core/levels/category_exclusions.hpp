#pragma once
// Pairs of categories a player could take for one another ("Tools" beside "Kitchen tools"): no level holds both
// categories of a pair. Read from levels/category_exclusions.json, {"categoryExclusions": [[a, b], ...]}.
#include <filesystem>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace tessaline::levels {

class CategoryExclusions {
public:
    static constexpr const char* kFileName = "category_exclusions.json";

    // A document that is no object with a "categoryExclusions" array gives an empty table; an entry that is
    // no pair of two different non-empty texts is skipped. Each problem is appended to problems.
    static CategoryExclusions FromJson(const nlohmann::ordered_json& j, std::vector<std::string>& problems);
    // The file read and parsed as above; a missing or unparsable file gives an empty table and a problem.
    static CategoryExclusions LoadFile(const std::filesystem::path& path, std::vector<std::string>& problems);
    // LoadFile with every problem logged as an error: the game then goes on with the pairs that could be read.
    static CategoryExclusions LoadFileLogged(const std::filesystem::path& path);

    // Both orders exclude each other; a repeated pair is kept once.
    void Add(const std::string& a, const std::string& b);
    bool Excluded(const std::string& a, const std::string& b) const;
    // Whether category is excluded with one of others.
    bool ExcludedWithAny(const std::string& category, const std::vector<std::string>& others) const;

    const std::vector<std::pair<std::string, std::string>>& Pairs() const { return _pairs; }
    bool Empty() const { return _pairs.empty(); }

private:
    std::vector<std::pair<std::string, std::string>> _pairs;
    std::unordered_map<std::string, std::unordered_set<std::string>> _partners;
};

}  // namespace tessaline::levels
