/*
 * Maps a folder tree to path keys once, then serves reads from that map. Only the constructor
 * fills the index, so files added later stay unknown, while edits to an indexed file show on the
 * next Load. Load picks the asset class by the stored file's extension, since the key no longer
 * carries it. The current pointer does not own its object, so it must be reset before that object
 * dies.
 */
#include "engine/content/resources.hpp"

#include <spdlog/spdlog.h>

#include <fstream>
#include <iterator>

#include "engine/core/bounded_json.hpp"

namespace tessaline::engine::content {
namespace fs = std::filesystem;
namespace {
Resources* g_current = nullptr;
}

Resources::Resources(fs::path resourcesFolder) {
    std::error_code ec;
    if (!fs::is_directory(resourcesFolder, ec)) {
        spdlog::warn("Built-in resources folder not found: {}", resourcesFolder.string());
        return;
    }
    const fs::path base = fs::weakly_canonical(resourcesFolder, ec);
    // An error while stepping ends the walk and keeps the entries found so far; an error on one
    // entry skips just that entry, because increment resets ec.
    for (auto it = fs::recursive_directory_iterator(base, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->is_symlink(ec)) continue;
        fs::path rel = fs::relative(it->path(), base, ec);
        if (ec || rel.empty()) continue;
        rel.replace_extension();
        const std::string key = rel.generic_string();
        // Game.json and Game.txt both give the key "Game"; the one the walk meets first stays, and
        // directory order is unspecified.
        if (index_.count(key)) {
            spdlog::warn("Built-in resource \"{}\" exists twice; keeping {}", key, index_[key].string());
            continue;
        }
        index_[key] = it->path();
    }
}

AssetPtr Resources::Load(const std::string& path) const {
    const auto it = index_.find(path);
    if (it == index_.end()) {
        spdlog::warn("Built-in resource not found: \"{}\"", path);
        return nullptr;
    }
    std::ifstream in(it->second, std::ios::binary);
    if (!in) {
        spdlog::error("Built-in resource \"{}\" could not be read", path);
        return nullptr;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    AssetPtr asset;
    const auto ext = it->second.extension();
    if (ext == ".json") {
        // Text nested past the depth limit also comes back discarded, so it is logged as invalid
        // too.
        auto json = ParseJson<nlohmann::ordered_json>(text);
        if (json.is_discarded()) {
            spdlog::error("Built-in resource \"{}\" is not valid JSON", path);
            return nullptr;
        }
        asset = std::make_shared<JsonAsset>(std::move(text), std::move(json));
    } else if (ext == ".txt") {
        asset = std::make_shared<TextAsset>(std::move(text));
    } else {
        asset = std::make_shared<BytesAsset>(std::vector<std::uint8_t>(text.begin(), text.end()));
    }
    asset->SetName(path);
    return asset;
}

std::vector<std::string> Resources::Paths() const {
    std::vector<std::string> out;
    for (const auto& [k, v] : index_) out.push_back(k);
    return out;
}

Resources* Resources::Current() { return g_current; }
void Resources::SetCurrent(Resources* resources) { g_current = resources; }

}  // namespace tessaline::engine::content
