#pragma once
// The shipped content manifest (content/catalog.json):
//   {"version": 1,
//    "bundles": {"<bundle>": {}},
//    "entries": {"<address>": {"file": "<relative path>", "type": "json", "labels": ["..."], "bundle":
//    "<bundle>",
//                              "guid": "<32 hex digits, optional second key>"}}}
// Keys are matched exactly (case-sensitive); no caller text is ever joined into a path. An entry whose file
// is absolute, contains "..", or resolves outside the content root is rejected with an error log, as is one
// naming an undeclared bundle or holding a member of the wrong type (the log names the catalog file, the entry
// and the member); the other entries stay usable. A catalog that cannot be read gives an empty catalog.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/resource_location.hpp"

namespace tessaline::engine::content {

class ContentCatalog {
public:
    ContentCatalog() = default;

    static ContentCatalog LoadFile(const std::filesystem::path& contentRoot, const std::filesystem::path& catalogFile);
    // `contentRoot` is where entry files are resolved and must stay; `source` names the catalog in the log.
    static ContentCatalog Parse(const nlohmann::ordered_json& document, const std::filesystem::path& contentRoot,
                                const std::string& source = "catalog");

    // Entry by exact address or guid.
    const ResourceLocation* Find(const std::string& key) const;
    // Locations for an exact address, guid or label (label: every entry carrying it, in catalog order).
    std::vector<ResourceLocation> Locate(const std::string& key) const;
    bool HasBundle(const std::string& bundle) const { return bundles_.count(bundle) > 0; }
    std::vector<std::string> Addresses() const;
    // Entries dropped while parsing (their addresses), for tests and diagnostics.
    const std::vector<std::string>& Rejected() const { return rejected_; }
    const std::filesystem::path& Root() const { return root_; }

    // True when `relative` is a plain relative path that stays inside `root` (symbolic links resolved).
    static bool IsInsideRoot(const std::filesystem::path& root, const std::string& relative);

private:
    std::filesystem::path root_;
    std::vector<ResourceLocation> entries_;  // catalog order
    std::map<std::string, std::size_t> byKey_;
    std::map<std::string, std::vector<std::size_t>> byLabel_;
    std::map<std::string, bool> bundles_;
    std::vector<std::string> rejected_;
};

}  // namespace tessaline::engine::content
