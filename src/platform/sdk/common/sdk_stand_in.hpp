#pragma once
// Shared pieces of the outside-SDK stand-ins: each reads its settings from "<settingsDir>/<name>.json" (absent or
// malformed: defaults, with a warning) and appends one JSON line per call it was asked to
// "<dataDir>/sdk/<name>.jsonl" (no data folder: nothing is written). The sdk/ folder is owner-only (0700), each
// record file owner-only (0600) and never reached through a symbolic link; a record file is kept under
// `recordCapBytes` by moving it to "<name>.jsonl.1" (replacing an older one) before a line would pass the
// cap. When a record cannot be written, that is logged once and the stand-in stops recording for the run.
// Main thread only.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace tessaline::platform::sdk {

struct SdkPaths {
    std::optional<std::filesystem::path> dataDir;      // the persistent data folder
    std::optional<std::filesystem::path> settingsDir;  // content/platform
    std::uintmax_t recordCapBytes = 1024 * 1024;       // per record file; 0: no cap
};

class SdkStandIn {
public:
    SdkStandIn(std::string name, const SdkPaths& paths);
    // Records under `name`, reads the object under `section` of "<settingsName>.json" (SDKs that share one
    // settings file).
    SdkStandIn(std::string name, const std::string& settingsName, const std::string& section, const SdkPaths& paths);
    virtual ~SdkStandIn();
    SdkStandIn(const SdkStandIn&) = delete;
    SdkStandIn& operator=(const SdkStandIn&) = delete;

    const std::string& Name() const { return name_; }
    const nlohmann::json& Settings() const { return settings_; }
    // Setting `key`, or `fallback` when absent or of another type.
    template <class T>
    T Setting(const char* key, T fallback) const {
        auto it = settings_.find(key);
        if (it == settings_.end()) return fallback;
        try {
            return it->template get<T>();
        } catch (const std::exception&) {
            return fallback;
        }
    }
    // Appends {"call": call, ...fields} to the record file.
    void Record(const std::string& call, nlohmann::json fields = nlohmann::json::object()) const;
    std::optional<std::filesystem::path> RecordFile() const;

private:
    bool OpenRecord(const std::filesystem::path& file, std::uintmax_t lineBytes, std::string& reason) const;
    void CloseRecord() const;

    std::string name_;
    SdkPaths paths_;
    nlohmann::json settings_ = nlohmann::json::object();
    mutable bool recordingFailed_ = false;
    // The record file kept open for appending, with its identity and size.
    mutable int recordFd_ = -1;
    mutable dev_t recordDev_ = 0;
    mutable ino_t recordIno_ = 0;
    mutable std::uintmax_t recordSize_ = 0;
};

}  // namespace tessaline::platform::sdk
