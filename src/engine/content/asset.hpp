#pragma once
// Loaded content objects. Loads are typed by a runtime check (dynamic_pointer_cast) against this hierarchy;
// other modules add their own kinds (templates, sprites, clips) by deriving from Asset and registering a loader.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/bounded_json.hpp"

namespace tessaline::engine::content {

class Asset {
public:
    virtual ~Asset() = default;
    // The catalog address (or built-in resource path) it was loaded from.
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

private:
    std::string name_;
};

class BytesAsset : public Asset {
public:
    explicit BytesAsset(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

class TextAsset : public Asset {
public:
    explicit TextAsset(std::string text) : text_(std::move(text)) {}
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

// A JSON document; Text() keeps the file's own text (key order and formatting as authored).
class JsonAsset : public TextAsset {
public:
    JsonAsset(std::string text, nlohmann::ordered_json json) : TextAsset(std::move(text)), json_(std::move(json)) {}
    // For kinds made from the text alone, the document is parsed from it on first use (main thread).
    const nlohmann::ordered_json& Json() const {
        if (!json_) json_ = ParseJson<nlohmann::ordered_json>(Text());
        return *json_;
    }

protected:
    explicit JsonAsset(std::string text) : TextAsset(std::move(text)) {}

private:
    mutable std::optional<nlohmann::ordered_json> json_;
};

using AssetPtr = std::shared_ptr<Asset>;

}  // namespace tessaline::engine::content
