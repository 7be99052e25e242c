/*
 * Parses an object template authored inside a component's JSON field and shares the result between
 * repeated reads. A field that is missing or not an object gives nullptr without touching the
 * error text.
 */
#include "engine/scene/authored_refs.hpp"

#include <mutex>
#include <unordered_map>

namespace tessaline::engine::scene {

namespace {
// By the address of the authored JSON; the copy tells a reused address from the text parsed there before.
struct ParsedTemplate {
    nlohmann::json json;
    std::string name;
    std::shared_ptr<const ObjectTemplate> parsed;
};
constexpr size_t kMaxParsed = 64;
}  // namespace

std::shared_ptr<const ObjectTemplate> TemplateAt(const nlohmann::json& fields, const char* key, const std::string& name,
                                                 std::string* error) {
    auto it = fields.find(key);
    if (it == fields.end() || !it->is_object()) return nullptr;
    static std::mutex mutex;
    static std::unordered_map<const nlohmann::json*, ParsedTemplate> parsed;
    const std::lock_guard lock(mutex);
    // Parse also receives the name, so the same JSON under another name is parsed again and
    // replaces the entry.
    if (auto hit = parsed.find(&*it); hit != parsed.end() && hit->second.name == name && hit->second.json == *it)
        return hit->second.parsed;
    auto made = ObjectTemplate::Parse(*it, name, error);
    if (!made) return nullptr;
    // Templates already handed out survive the clearing through their shared_ptr.
    if (parsed.size() >= kMaxParsed) parsed.clear();
    parsed[&*it] = ParsedTemplate{*it, name, made};
    return made;
}

}  // namespace tessaline::engine::scene
