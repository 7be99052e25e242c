#pragma once

// Local start of the segmented remote settings: the built-in defaults, then the cached configuration
// "remote_config_data.config" (gzip JSON) written over them. One live root for the life of the process; later
// texts are written over it, never replace it.
//
// Every text is applied all or nothing: it is parsed and read over a copy of the live document, type-checked and
// adapted there, and only a copy that passed every step is assigned into the live records (the root, its data
// and its RemoteConfigs keep their identity). In a remote body a member of the wrong type or null is no reason
// to refuse it: that member keeps its current value (logged as a warning), the rest applies, and the body is
// cached without it. The cache itself is read strictly. A cache that does not pass, or cannot be read for any reason (damage,
// the size cap, memory), is logged and deleted, the defaults are used and stored as the cache, and start-up goes on.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/config/remote_data.hpp"
#include "app/config/segmentation.hpp"

namespace tessaline::app::config {

inline constexpr const char* kRemoteConfigCacheFileName = "remote_config_data.config";
inline constexpr const char* kDefaultConfigAssetKey = "DefaultRemoteConfigs";
// The most bytes the cache file and the text it inflates to may hold (the configuration is a few KB).
inline constexpr std::size_t kMaxRemoteConfigCacheBytes = std::size_t{4} << 20;

// The defaults asset: {"remoteConfigs": {the 24 sections}}. Every section must be present (an object); a
// missing one or a value of the wrong type is an error naming it (nullopt, reason in `error`).
std::shared_ptr<RemoteConfigs> ReadDefaultRemoteConfigs(const std::string& assetText, std::string* error);

class RemoteSegmentationService : public IRemoteSegmentationConfigsService<RemoteSettingsRoot> {
public:
    // cacheFile: <data folder>/remote_config_data.config; empty for no cache at all.
    explicit RemoteSegmentationService(std::filesystem::path cacheFile);

    std::shared_ptr<RemoteSettingsRoot> GetConfig() override { return _root; }

    // Adapts the defaults (their failure is a content error and is thrown), makes them live, then writes the
    // cached text over them; with no usable cache the live document is stored as the cache. Nothing about the
    // cache throws.
    void Initialize(std::shared_ptr<RemoteSettingsRoot> defaults, ConfigAdapter<RemoteSettingsRoot>& adapter);

    // Writes a configuration text over the live document, all or nothing. False (reason in `error`, logged)
    // when the text is not JSON, its "data" or "configs" is not an object, or it does not adapt; a wrong-typed
    // or null member keeps its current value with a warning.
    bool ApplyText(const std::string& text, ConfigAdapter<RemoteSettingsRoot>& adapter, std::string* error = nullptr);
    // Checks the text on a copy as ApplyText does, without touching the live document.
    bool Validate(const std::string& text, ConfigAdapter<RemoteSettingsRoot>& adapter, std::string* error = nullptr);
    // A fetched body: applied when `apply`, then cached (without the members that kept their values), but only
    // when it passed the checks.
    bool AcceptFetchedBody(const std::string& body, ConfigAdapter<RemoteSettingsRoot>& adapter, bool apply,
                           std::string* error = nullptr);

    // Stores the text (gzip) as the cache file, atomically.
    bool WriteCache(const std::string& text);
    // The cached text; nullopt when there is none, or (with the reason in `error`) when it is not a readable gzip
    // stream or is larger than kMaxRemoteConfigCacheBytes, packed or inflated.
    std::optional<std::string> ReadCache(std::string* error = nullptr) const;
    // Removes the cache file (delete-my-data); the live document stays. True when no cache is left.
    bool DeleteCache();
    // The live document in its stored form, as the cache holds it.
    std::string SerializeLive() const;
    const std::filesystem::path& CacheFile() const { return _cacheFile; }

private:
    // strict: any null or wrong-typed member refuses the text (the cache, which only ever holds checked
    // texts); otherwise those members keep their values and `cleaned` (when given) receives the text without
    // them, or stays empty when nothing was left out.
    bool Apply(const std::string& text, ConfigAdapter<RemoteSettingsRoot>& adapter, std::string* error, bool strict,
               std::string* cleaned);
    bool ApplyBody(const std::string& text, ConfigAdapter<RemoteSettingsRoot>& adapter, std::string* error,
                   std::string* cleaned);
    bool Check(const std::string& text, ConfigAdapter<RemoteSettingsRoot>& adapter, std::string* error,
               std::string* cleaned);
    bool Build(const std::string& text, ConfigAdapter<RemoteSettingsRoot>& adapter, RemoteConfigs& configs,
               AbTest& abTest, std::string* error, bool strict, std::string* cleaned);

    std::filesystem::path _cacheFile;
    std::shared_ptr<RemoteSettingsRoot> _root;
};

}  // namespace tessaline::app::config
