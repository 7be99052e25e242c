/*
 * Converts one field pattern to and from its JSON object, with matching keys on both sides.
 * Reading fails for a non-object; otherwise members are read one by one into a default record, so
 * what can't be read keeps its default and is noted in the caller's list.
 */
#include "app/content/pattern_records.hpp"

#include "app/content/content_members.hpp"

namespace tessaline::levels {

using ojson = nlohmann::ordered_json;

void to_json(ojson& j, const PatternInfoJson& p) {
    // ordered_json keeps insertion order, so the order of these assignments is the key order in
    // the output.
    j = ojson::object();
    j["seed_id"] = p._id;
    j["group_count"] = p._groupCount;
    j["x"] = p._x;
    j["y"] = p._y;
    // Set before the loop so that a pattern without groups still writes an empty list.
    j["groups"] = ojson::array();
    for (const auto& g : p._groups) j["groups"].push_back(ojson{{"name", g.name}, {"count", g.count}});
    j["words_list"] = p._wordsList;
}

std::optional<PatternInfoJson> PatternInfoFromJson(const ojson& j, std::string* error,
                                                   std::vector<std::string>* problems) {
    using namespace content_members;
    if (!j.is_object()) {
        if (error) *error = std::string("pattern is ") + j.type_name() + ", not an object";
        return std::nullopt;
    }
    PatternInfoJson p;
    ReadInt(j, "seed_id", p._id, problems);
    ReadInt(j, "group_count", p._groupCount, problems);
    ReadInt(j, "x", p._x, problems);
    ReadInt(j, "y", p._y, problems);
    if (const auto* groups = Array(j, "groups", problems)) {
        for (std::size_t i = 0; i < groups->size(); ++i) {
            const auto& g = (*groups)[i];
            const std::string where = "groups[" + std::to_string(i) + "]";
            if (!g.is_object()) {
                // The entry is dropped and later groups move up, while group_count stays as read:
                // with three entries and a bad middle one, two groups remain.
                Note(problems, where, "an object", g);
                continue;
            }
            Groups gr;
            // Collected per group, then passed on with the group's path, so a note tells which
            // group it concerns.
            Problems inner;
            ReadText(g, "name", gr.name, &inner);
            ReadInt(g, "count", gr.count, &inner);
            Nest(problems, where, inner);
            p._groups.push_back(std::move(gr));
        }
    }
    ReadTexts(j, "words_list", p._wordsList, problems);
    return p;
}

}  // namespace tessaline::levels
