/*
 * Builds an immutable tree of object descriptions from JSON. LoadFile reads the bytes and passes
 * them to ParseText, which passes the parsed document to Parse, where ParseNode fills the tree
 * depth first. A structural error anywhere rejects the whole template, with a path to the faulty
 * node, and is reported by the stage that found it. A bad value inside a rect is milder: it costs
 * a warning and clears the prepared rect's exact flag.
 */
#include "engine/scene/object_template.hpp"

#include <fmt/format.h>

#include <fstream>
#include <sstream>

#include "engine/core/bounded_json.hpp"
#include "engine/scene/json_fields.hpp"
#include "engine/scene/parse_messages.hpp"

namespace tessaline::engine::scene {

namespace {
// An absent key leaves out empty and exact alone, so empty plus exact means "not given". Callers
// share one exact flag across keys, and nothing here sets it back to true.
template <class T>
void Prepare(const nlohmann::json& rect, const char* key, std::optional<T>& out, bool& exact) {
    if (!rect.contains(key)) return;
    T v{};
    if (ReadField(rect, key, v))
        out = v;
    else
        exact = false;
}
}  // namespace

PreparedRect PreparedRect::Read(const nlohmann::json& r) {
    PreparedRect p;
    if (!r.is_object()) return p;
    Prepare(r, "anchorMin", p.anchorMin, p.exact);
    Prepare(r, "anchorMax", p.anchorMax, p.exact);
    Prepare(r, "pivot", p.pivot, p.exact);
    Prepare(r, "anchoredPosition", p.anchoredPosition, p.exact);
    Prepare(r, "sizeDelta", p.sizeDelta, p.exact);
    Prepare(r, "offsetMin", p.offsetMin, p.exact);
    Prepare(r, "offsetMax", p.offsetMax, p.exact);
    Prepare(r, "scale", p.scale, p.exact);
    // Prepare reads into a zeroed vector, so "scale": [2, 3] is stored as (2, 3, 0). This flag
    // tells that z of 0 apart from one the author wrote.
    if (auto it = r.find("scale"); it != r.end() && it->is_array() && it->size() == 2) p.scaleKeepsZ = true;
    Prepare(r, "rotation", p.rotation, p.exact);
    Prepare(r, "z", p.z, p.exact);
    return p;
}

namespace {
// Returns false with error set at the first problem, leaving node partly filled; the comma
// expressions assign the message and then yield false. where is the parent's path.
bool ParseNode(const nlohmann::json& j, TemplateNode& node, const std::string& where, std::string& error) {
    if (!j.is_object()) return error = where + ": an object node must be a JSON object", false;
    node.name = "Object";
    if (auto it = j.find("name"); it != j.end()) {
        if (!it->is_string()) return error = where + ": \"name\" must be text", false;
        node.name = it->get<std::string>();
    }
    // For template "hud" with root "Panel" and child "Icon", the child's path is "hud/Panel/Icon".
    // Errors found before this line can only name the parent's path, as the node's own name isn't
    // known yet.
    const std::string here = where + "/" + node.name;
    if (auto it = j.find("active"); it != j.end()) {
        if (!it->is_boolean()) return error = here + ": \"active\" must be true or false", false;
        node.active = it->get<bool>();
    }
    if (auto it = j.find("rect"); it != j.end()) {
        if (!it->is_object()) return error = here + ": \"rect\" must be an object", false;
        // The raw JSON is kept beside the prepared values because a rect that is not exact has to
        // be read from it again.
        node.rect = *it;
        node.preparedRect = PreparedRect::Read(node.rect);
    }
    if (auto it = j.find("components"); it != j.end()) {
        if (!it->is_array()) return error = here + ": \"components\" must be an array", false;
        for (const auto& c : *it) {
            // The contains test must come before c["type"]: indexing a const JSON object with a
            // missing key is undefined.
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
                return error = here + ": each component needs a \"type\" name", false;
            TemplateComponent tc;
            tc.type = c["type"].get<std::string>();
            // Unlike "active" on a node, a non-boolean "enabled" is ignored and the component
            // stays enabled.
            if (auto e = c.find("enabled"); e != c.end() && e->is_boolean()) tc.enabled = e->get<bool>();
            if (auto f = c.find("fields"); f != c.end()) {
                if (!f->is_object()) return error = here + ": \"fields\" of " + tc.type + " must be an object", false;
                tc.fields = *f;
            } else {
                // Inline form: the component object itself is the field set, minus the two keys
                // already consumed. {"type": "Image", "enabled": false, "color": "#FFFFFF"} leaves
                // only color. When "fields" is present, other inline keys are ignored.
                tc.fields = c;
                tc.fields.erase("type");
                tc.fields.erase("enabled");
            }
            node.components.push_back(std::move(tc));
        }
    }
    if (auto it = j.find("children"); it != j.end()) {
        if (!it->is_array()) return error = here + ": \"children\" must be an array", false;
        for (const auto& c : *it) {
            // Filled locally and moved in only once its whole subtree has parsed.
            TemplateNode child;
            if (!ParseNode(c, child, here, error)) return false;
            node.children.push_back(std::move(child));
        }
    }
    return true;
}
}  // namespace

std::shared_ptr<const ObjectTemplate> ObjectTemplate::Parse(const nlohmann::json& json, std::string name,
                                                            std::string* error) {
    auto t = std::shared_ptr<ObjectTemplate>(new ObjectTemplate());
    t->name_ = std::move(name);
    std::string err;
    if (!ParseNode(json, t->root_, t->name_, err)) {
        ParseMessages::Report(true, fmt::format("template '{}' is invalid: {}", t->name_, err));
        if (error) *error = err;
        return nullptr;
    }
    return t;
}

std::shared_ptr<const ObjectTemplate> ObjectTemplate::ParseText(std::string_view text, std::string name,
                                                                std::string* error) {
    auto j = ParseJson(text);
    if (j.is_discarded()) {
        const std::string err = "not valid JSON";
        // name is still needed here, so it is moved only in the final call.
        ParseMessages::Report(true, fmt::format("template '{}' is invalid: {}", name, err));
        if (error) *error = err;
        return nullptr;
    }
    return Parse(j, std::move(name), error);
}

// Lenient where ParseNode is strict: a root name that isn't text gives the fallback, not an error.
std::string ObjectTemplate::NameOf(const nlohmann::json& json, std::string fallback) {
    if (json.is_object())
        if (auto it = json.find("name"); it != json.end() && it->is_string()) return it->get<std::string>();
    return fallback;
}

std::shared_ptr<const ObjectTemplate> ObjectTemplate::LoadFile(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        const std::string err = "cannot read file";
        ParseMessages::Report(true, fmt::format("template '{}': {}", path, err));
        if (error) *error = err;
        return nullptr;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    // The path serves as the template's name, so parse errors start with it.
    return ParseText(ss.str(), path, error);
}

}  // namespace tessaline::engine::scene
