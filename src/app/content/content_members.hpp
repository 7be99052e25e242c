#pragma once
// Member readers of the tolerant level-content records: a member that is absent keeps its default; one of the
// wrong type (or an integer outside int) keeps its default too and is noted as "<member>: expected <type>, found
// <type>" in `problems` (when given), so the database that reads the file can report the file and the member.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tessaline::levels::content_members {

using ojson = nlohmann::ordered_json;
using Problems = std::vector<std::string>;

inline void Note(Problems* problems, const std::string& member, const char* expected, const ojson& found) {
    if (problems) problems->push_back(member + ": expected " + expected + ", found " + found.type_name());
}

inline void ReadText(const ojson& j, const char* key, std::string& out, Problems* problems) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (it->is_string())
        out = it->get<std::string>();
    else
        Note(problems, key, "a text", *it);
}

inline void ReadInt(const ojson& j, const char* key, int& out, Problems* problems) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (it->is_number_integer()) {
        const bool fits = it->is_number_unsigned()
                              ? it->get<std::uint64_t>() <= INT32_MAX
                              : it->get<std::int64_t>() >= INT32_MIN && it->get<std::int64_t>() <= INT32_MAX;
        if (fits)
            out = static_cast<int>(it->get<std::int64_t>());
        else if (problems)
            problems->push_back(std::string(key) + ": integer out of range");
        return;
    }
    Note(problems, key, "an integer", *it);
}

inline void ReadBool(const ojson& j, const char* key, bool& out, Problems* problems) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (it->is_boolean())
        out = it->get<bool>();
    else
        Note(problems, key, "a boolean", *it);
}

// A text or an integer (written as its decimal text).
inline void ReadTextOrInt(const ojson& j, const char* key, std::string& out, Problems* problems) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (it->is_string())
        out = it->get<std::string>();
    else if (it->is_number_integer())
        out = it->dump();
    else
        Note(problems, key, "a text or an integer", *it);
}

// A list of texts; an element of another type is left out and noted.
inline void ReadTexts(const ojson& j, const char* key, std::vector<std::string>& out, Problems* problems) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (!it->is_array()) return Note(problems, key, "an array", *it);
    for (std::size_t i = 0; i < it->size(); ++i) {
        const auto& e = (*it)[i];
        if (e.is_string())
            out.push_back(e.get<std::string>());
        else
            Note(problems, std::string(key) + "[" + std::to_string(i) + "]", "a text", e);
    }
}

// The array under `key` (null when absent or of another type, which is noted).
inline const ojson* Array(const ojson& j, const char* key, Problems* problems) {
    auto it = j.find(key);
    if (it == j.end()) return nullptr;
    if (it->is_array()) return &*it;
    Note(problems, key, "an array", *it);
    return nullptr;
}

// Problems of a nested record, under its member path.
inline void Nest(Problems* problems, const std::string& prefix, const Problems& inner) {
    if (!problems) return;
    for (const auto& p : inner) problems->push_back(prefix + "." + p);
}

}  // namespace tessaline::levels::content_members
