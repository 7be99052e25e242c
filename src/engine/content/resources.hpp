#pragma once
// Built-in resources by path ("Game", "Audio/Master", "BuildInfo"): the files under <content>/resources/,
// keyed by their relative path without extension ("Audio/Master" -> resources/Audio/Master.json). The folder
// is indexed once; a lookup is an exact key match in that index, so no caller text reaches the file system.
// ".json" files load as JsonAsset, ".txt" as TextAsset, anything else as BytesAsset. Loads are synchronous
// and not cached (each call reads the file again). A missing key or an unreadable file gives null and a log.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/asset.hpp"

namespace tessaline::engine::content {

class Resources {
public:
    Resources() = default;
    explicit Resources(std::filesystem::path resourcesFolder);

    bool Exists(const std::string& path) const { return index_.count(path) > 0; }
    AssetPtr Load(const std::string& path) const;
    template <class T>
    std::shared_ptr<T> Load(const std::string& path) const {
        return std::dynamic_pointer_cast<T>(Load(path));
    }
    std::vector<std::string> Paths() const;

    // The resources the static loaders use (set by the composition root); null when none.
    static Resources* Current();
    static void SetCurrent(Resources* resources);

private:
    std::map<std::string, std::filesystem::path> index_;
};

}  // namespace tessaline::engine::content
