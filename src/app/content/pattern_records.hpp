#pragma once
// Field patterns: which pattern group fills which cell, row by row.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tessaline::levels {

class Groups {
public:
    Groups() = default;
    Groups(std::string name_, int count_) : name(std::move(name_)), count(count_) {}
    std::string name;
    int count = 0;
    const std::string& Name() const { return name; }
    int Count() const { return count; }
    bool operator==(const Groups&) const = default;
};

class PatternInfoJson {
public:
    PatternInfoJson() = default;
    PatternInfoJson(int id, int groupCount, std::vector<Groups> groups, std::vector<std::string> wordsList, int x,
                    int y)
        : _id(id),
          _groupCount(groupCount),
          _x(x),
          _y(y),
          _groups(std::move(groups)),
          _wordsList(std::move(wordsList)) {}

    int _id = 0;          // "seed_id"
    int _groupCount = 0;  // "group_count"
    int _x = 0;
    int _y = 0;
    std::vector<Groups> _groups;
    std::vector<std::string> _wordsList;  // "words_list": x * y group names, row by row

    int Id() const { return _id; }
    int GroupCount() const { return _groupCount; }
    int X() const { return _x; }
    int Y() const { return _y; }
    const std::vector<Groups>& GetGroups() const { return _groups; }
    const std::vector<std::string>& WordsList() const { return _wordsList; }
    std::vector<std::string>& WordsList() { return _wordsList; }
    bool operator==(const PatternInfoJson&) const = default;
};

void to_json(nlohmann::ordered_json& j, const PatternInfoJson& p);
// Tolerant: a mistyped member keeps its default and is noted in `problems`; a non-object fails.
std::optional<PatternInfoJson> PatternInfoFromJson(const nlohmann::ordered_json& j, std::string* error = nullptr,
                                                   std::vector<std::string>* problems = nullptr);

}  // namespace tessaline::levels
