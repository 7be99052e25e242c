#pragma once
// Content of the "template" type: a JSON document that is an object template. The template is built once, when
// the content is loaded (off the main thread when a frame loop runs); Json() parses the text on first use.
#include <memory>
#include <string>

#include "engine/content/asset.hpp"
#include "engine/scene/object_template.hpp"

namespace tessaline::engine::content {

class TemplateAsset : public JsonAsset {
public:
    TemplateAsset(std::string text, std::shared_ptr<const scene::ObjectTemplate> prototype)
        : JsonAsset(std::move(text)), template_(std::move(prototype)) {}
    // Null when the document is not a valid template (the reason was logged when it was loaded).
    const std::shared_ptr<const scene::ObjectTemplate>& Template() const { return template_; }

private:
    std::shared_ptr<const scene::ObjectTemplate> template_;
};

}  // namespace tessaline::engine::content
