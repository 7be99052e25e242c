#pragma once
#include <string>
#include <vector>

namespace tessaline::engine::content {

// Where one catalog entry lives. `file` is relative to the content root and was checked to stay inside it.
struct ResourceLocation {
    std::string primaryKey;                 // the entry's address
    std::string file;                       // relative path under the content root
    std::string type;                       // loader kind: "json", "text", "bytes" or a registered one
    std::vector<std::string> dependencies;  // bundles the entry needs
    std::vector<std::string> labels;
};

}  // namespace tessaline::engine::content
