#include "app/content/pattern_records.hpp"

namespace tessaline::levels {

using ojson = nlohmann::ordered_json;

void to_json(ojson& j, const PatternInfoJson& p) {
    j = ojson::object();
    j["seed_id"] = p._id;
    j["group_count"] = p._groupCount;
    j["x"] = p._x;
    j["y"] = p._y;
    j["groups"] = ojson::array();
    for (const auto& g : p._groups) j["groups"].push_back(ojson{{"name", g.name}, {"count", g.count}});
    j["words_list"] = p._wordsList;
}

std::optional<PatternInfoJson> PatternInfoFromJson(const ojson& j, std::string* error) {
    if (!j.is_object()) {
        if (error) *error = "pattern is not an object";
        return std::nullopt;
    }
    PatternInfoJson p;
    auto readInt = [&](const char* key, int& out) {
        auto it = j.find(key);
        if (it != j.end() && it->is_number_integer()) out = it->get<int>();
    };
    readInt("seed_id", p._id);
    readInt("group_count", p._groupCount);
    readInt("x", p._x);
    readInt("y", p._y);
    if (auto it = j.find("groups"); it != j.end() && it->is_array())
        for (const auto& g : *it) {
            if (!g.is_object()) continue;
            Groups gr;
            if (auto n = g.find("name"); n != g.end() && n->is_string()) gr.name = n->get<std::string>();
            if (auto c = g.find("count"); c != g.end() && c->is_number_integer()) gr.count = c->get<int>();
            p._groups.push_back(std::move(gr));
        }
    if (auto it = j.find("words_list"); it != j.end() && it->is_array())
        for (const auto& w : *it)
            if (w.is_string()) p._wordsList.push_back(w.get<std::string>());
    return p;
}

}  // namespace tessaline::levels
