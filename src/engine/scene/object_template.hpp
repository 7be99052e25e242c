#pragma once
// A parsed object template: one tree of objects with rect values and components with their authored fields.
//
// JSON form of a node:
//   { "name": "Panel", "active": true,
//     "rect": { "anchorMin": [0,0], "anchorMax": [1,1], "pivot": [0.5,0.5], "anchoredPosition": [0,0],
//               "sizeDelta": [0,0], "offsetMin": [0,0], "offsetMax": [0,0], "scale": [1,1,1], "rotation": 0,
//               "z": 0 },
//     "components": [ { "type": "Image", "enabled": true, "color": "#FFFFFF" } ],   (fields inline or under
//     "fields") "children": [ ...nodes... ] }
// Object references in fields are paths relative to the template root.
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/component_registry.hpp"
#include "engine/scene/math_types.hpp"

namespace tessaline::engine::scene {

struct TemplateComponent {
    std::string type;
    bool enabled = true;
    nlohmann::json fields = nlohmann::json::object();
    // The factory `type` resolved to in the registry of that version (see ComponentRegistry::Version).
    mutable const ComponentRegistry::Factory* factory = nullptr;
    mutable std::uint64_t factoryVersion = 0;
};

// The values of a node's "rect", read once when the template is parsed. Not `exact` when some value is
// malformed: then the rect JSON is read for every copy, with its warnings.
struct PreparedRect {
    bool exact = true;
    std::optional<Vector2> anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta, offsetMin, offsetMax;
    std::optional<Vector3> scale;
    bool scaleKeepsZ = false;  // scale given as [x, y]: z stays as it was
    std::optional<float> rotation, z;

    static PreparedRect Read(const nlohmann::json& rect);
};

struct TemplateNode {
    std::string name;
    bool active = true;
    nlohmann::json rect = nlohmann::json::object();
    PreparedRect preparedRect;
    std::vector<TemplateComponent> components;
    std::vector<TemplateNode> children;
};

class ObjectTemplate {
public:
    // nullptr, with the reason in *error (when given) and an error log, when the JSON is not a valid template.
    static std::shared_ptr<const ObjectTemplate> Parse(const nlohmann::json& json, std::string name,
                                                       std::string* error = nullptr);
    static std::shared_ptr<const ObjectTemplate> ParseText(std::string_view text, std::string name,
                                                           std::string* error = nullptr);
    static std::shared_ptr<const ObjectTemplate> LoadFile(const std::string& path, std::string* error = nullptr);
    // The name a template document gives itself (its root object's "name"), else `fallback`.
    static std::string NameOf(const nlohmann::json& json, std::string fallback);

    const std::string& GetName() const { return name_; }
    const TemplateNode& GetRoot() const { return root_; }

private:
    std::string name_;
    TemplateNode root_;
};

}  // namespace tessaline::engine::scene
