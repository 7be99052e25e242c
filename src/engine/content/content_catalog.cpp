/*
 * Turns the manifest document into a list of locations with two indexes over it, one by address or
 * guid and one by label. Bundles are read first because entries are checked against them. Each
 * entry then passes its checks one after another, and only one that passes them all touches the
 * list or the indexes, so a rejected entry leaves nothing behind but its address in the rejected
 * list. Lookups afterwards only read these structures.
 */
#include "engine/content/content_catalog.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string_view>

#include "engine/core/bounded_json.hpp"

namespace tessaline::engine::content {
namespace fs = std::filesystem;

bool ContentCatalog::IsInsideRoot(const fs::path& root, const std::string& relative) {
    // A backslash separates folders on some platforms and is an ordinary character on others, so
    // it is refused everywhere.
    if (relative.empty() || relative.find('\0') != std::string::npos || relative.find('\\') != std::string::npos)
        return false;
    const fs::path rel(relative);
    if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) return false;
    for (const auto& part : rel) {
        // Any ".." is refused, even in a path such as "a/../b.json" that would end up inside the
        // root.
        if (part == "..") return false;
    }
    std::error_code ec;
    const fs::path base = fs::weakly_canonical(root, ec);
    if (ec) return false;
    // weakly_canonical resolves links in the part of the path that exists and accepts a missing
    // tail, so a file that is not there yet can still pass.
    const fs::path full = fs::weakly_canonical(base / rel, ec);
    if (ec) return false;
    // Paths are compared part by part, not as text: for the root "/data/content", a link leading
    // to "/data/content2/a.json" differs at the second folder and fails, though its text starts
    // the same. The root itself is refused too.
    const auto mismatch = std::mismatch(base.begin(), base.end(), full.begin(), full.end());
    return mismatch.first == base.end() && full != base;
}

ContentCatalog ContentCatalog::LoadFile(const fs::path& contentRoot, const fs::path& catalogFile) {
    std::ifstream in(catalogFile, std::ios::binary);
    if (!in) {
        spdlog::error("Content catalog not found: {}", catalogFile.string());
        ContentCatalog empty;
        empty.root_ = contentRoot;
        return empty;
    }
    std::stringstream text;
    text << in.rdbuf();
    auto doc = ParseJson<nlohmann::ordered_json>(text.str());
    if (doc.is_discarded()) {
        spdlog::error("Content catalog is not valid JSON: {}", catalogFile.string());
        ContentCatalog empty;
        empty.root_ = contentRoot;
        return empty;
    }
    return Parse(doc, contentRoot, catalogFile.string());
}

ContentCatalog ContentCatalog::Parse(const nlohmann::ordered_json& document, const fs::path& contentRoot,
                                     const std::string& source) {
    ContentCatalog catalog;
    catalog.root_ = contentRoot;
    if (!document.is_object()) {
        spdlog::error("Content catalog {}: the document is not an object", source);
        return catalog;
    }
    if (auto b = document.find("bundles"); b != document.end()) {
        if (b->is_object()) {
            for (const auto& [name, value] : b->items()) catalog.bundles_[name] = true;
        } else {
            // Entries without a bundle still load after this; those naming one are rejected as
            // unknown.
            spdlog::error("Content catalog {}: \"bundles\" is not an object; no bundle is declared", source);
        }
    }
    const auto entries = document.find("entries");
    if (entries == document.end() || !entries->is_object()) {
        spdlog::error("Content catalog {}: no \"entries\" object", source);
        return catalog;
    }
    for (const auto& [address, entry] : entries->items()) {
        const auto reject = [&](const std::string& why) {
            spdlog::error("Content catalog {}: entry \"{}\" rejected: {}", source, address, why);
            catalog.rejected_.push_back(address);
        };
        // A member of the wrong type rejects its entry, naming the member.
        const auto wrongType = [&](const char* member, const char* expected) -> bool {
            // A missing member is fine, since these are optional. On a wrong type this also
            // records the rejection, so the caller only has to skip the entry: "bundle": 5 logs
            // that the member "bundle" is number, not a text.
            const auto it = entry.find(member);
            if (it == entry.end()) return false;
            const bool ok = std::string_view(expected) == "a text" ? it->is_string() : it->is_array();
            if (ok) return false;
            reject(std::string("member \"") + member + "\" is " + it->type_name() + ", not " + expected);
            return true;
        };
        if (address.empty()) {
            reject("empty address");
            continue;
        }
        // This check must come before the member reads below, because indexing a non-object by
        // name throws.
        if (!entry.is_object()) {
            reject(std::string("the entry is ") + entry.type_name() + ", not an object");
            continue;
        }
        if (!entry.contains("file") || !entry["file"].is_string()) {
            reject("no \"file\" text");
            continue;
        }
        // The chain stops at the first wrong member, so an entry is rejected once at most.
        if (wrongType("type", "a text") || wrongType("bundle", "a text") || wrongType("guid", "a text") ||
            wrongType("labels", "an array"))
            continue;
        ResourceLocation loc;
        loc.primaryKey = address;
        loc.file = entry["file"].get<std::string>();
        if (!IsInsideRoot(contentRoot, loc.file)) {
            reject("file path \"" + loc.file + "\" leaves the content folder");
            continue;
        }
        loc.type = entry.value("type", std::string("json"));
        if (auto b = entry.find("bundle"); b != entry.end()) {
            if (!catalog.HasBundle(b->get<std::string>())) {
                reject("unknown bundle");
                continue;
            }
            loc.dependencies.push_back(b->get<std::string>());
        }
        // A flag is needed because continue inside the label loop would skip only the label, not
        // the entry.
        bool badLabel = false;
        if (auto l = entry.find("labels"); l != entry.end()) {
            for (const auto& label : *l) {
                if (!label.is_string()) {
                    badLabel = true;
                    break;
                }
                if (!label.get<std::string>().empty()) loc.labels.push_back(label.get<std::string>());
            }
        }
        if (badLabel) {
            reject("member \"labels\" holds a value that is not a text");
            continue;
        }
        std::string guid;
        if (auto g = entry.find("guid"); g != entry.end()) guid = g->get<std::string>();
        // Addresses and guids share one key space and the earlier entry wins: an address equal to
        // an earlier entry's guid is a duplicate.
        if (catalog.byKey_.count(address) || (!guid.empty() && catalog.byKey_.count(guid))) {
            reject("duplicate key");
            continue;
        }
        // The maps hold indexes, not pointers, so they stay right when the vector grows or the
        // catalog is copied. The index is taken before the push that fills it.
        const std::size_t index = catalog.entries_.size();
        catalog.byKey_[address] = index;
        if (!guid.empty()) catalog.byKey_[guid] = index;
        for (const auto& label : loc.labels) catalog.byLabel_[label].push_back(index);
        catalog.entries_.push_back(std::move(loc));
    }
    return catalog;
}

const ResourceLocation* ContentCatalog::Find(const std::string& key) const {
    const auto it = byKey_.find(key);
    // The pointer leads into the catalog's own list and must not be kept past the catalog.
    return it == byKey_.end() ? nullptr : &entries_[it->second];
}

std::vector<ResourceLocation> ContentCatalog::Locate(const std::string& key) const {
    // An address or guid takes precedence over a label of the same text, which then cannot be
    // reached through this key.
    if (const auto* loc = Find(key)) return {*loc};
    std::vector<ResourceLocation> out;
    if (const auto it = byLabel_.find(key); it != byLabel_.end()) {
        for (std::size_t i : it->second) out.push_back(entries_[i]);
    }
    return out;
}

std::vector<std::string> ContentCatalog::Addresses() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& e : entries_) out.push_back(e.primaryKey);
    return out;
}

}  // namespace tessaline::engine::content
