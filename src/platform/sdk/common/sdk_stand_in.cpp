#include "platform/sdk/common/sdk_stand_in.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include <spdlog/spdlog.h>

#include "platform/files/file_io.hpp"

namespace tessaline::platform::sdk {

SdkStandIn::SdkStandIn(std::string name, const SdkPaths& paths) : name_(std::move(name)), paths_(paths) {
    if (!paths_.settingsDir) return;
    const auto file = *paths_.settingsDir / (name_ + ".json");
    std::ifstream in(file);
    if (!in) return;
    std::stringstream text;
    text << in.rdbuf();
    auto parsed = nlohmann::json::parse(text.str(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        spdlog::warn("[{}] settings file {} is not a JSON object; using defaults", name_, file.string());
        return;
    }
    settings_ = std::move(parsed);
}

std::optional<std::filesystem::path> SdkStandIn::RecordFile() const {
    if (!paths_.dataDir) return std::nullopt;
    return *paths_.dataDir / "sdk" / (name_ + ".jsonl");
}

void SdkStandIn::Record(const std::string& call, nlohmann::json fields) const {
    auto file = RecordFile();
    if (!file || recordingFailed_) return;
    nlohmann::ordered_json line;
    line["call"] = call;
    for (auto& [k, v] : fields.items()) line[k] = v;
    const std::string text = line.dump() + '\n';

    std::string reason;
    const auto folder = file->parent_path();
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        reason = std::strerror(errno);
    } else if (!files::EnsurePrivateDirectory(folder)) {
        reason = "its folder cannot be used";
    } else {
        if (const auto cap = paths_.recordCapBytes; cap > 0)
            files::RotateIfLarger(*file, cap > text.size() ? cap - text.size() : 0, &reason);
    }
    if (reason.empty()) {
        auto opened = files::OpenForAppend(*file);
        if (opened.movedLink)
            spdlog::warn("[{}] {} was a symbolic link; moved it to {}", name_, file->string(),
                         opened.movedLink->string());
        if (opened.fd < 0) {
            reason = opened.error;
        } else {
            struct stat st {};
            const bool sized = ::fstat(opened.fd, &st) == 0;
            const ssize_t written = ::write(opened.fd, text.data(), text.size());
            if (written != static_cast<ssize_t>(text.size())) {
                reason = written < 0 ? std::strerror(errno) : "the disk is full";
                // No cut line left behind.
                if (written > 0 && sized && ::ftruncate(opened.fd, st.st_size) != 0) reason += ", a cut line is left";
            }
            ::close(opened.fd);
        }
    }
    if (!reason.empty()) {
        recordingFailed_ = true;
        spdlog::warn("[{}] cannot write {} ({}); no more records in this run", name_, file->string(), reason);
    }
}

}  // namespace tessaline::platform::sdk
