/*
 * Reads one JSON settings object at construction and appends JSON lines to a record file that
 * stays open between calls. Record builds the line, OpenRecord makes sure the open file is the
 * right one with room under the cap, and a single write appends it. The descriptor, device, inode
 * and recordSize_ describe the same open file and are set together. The first failure sets
 * recordingFailed_, after which Record returns at once.
 */
#include "platform/sdk/common/sdk_stand_in.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include <spdlog/spdlog.h>

#include "engine/core/bounded_json.hpp"
#include "platform/files/file_io.hpp"

namespace tessaline::platform::sdk {

SdkStandIn::SdkStandIn(std::string name, const SdkPaths& paths) : name_(std::move(name)), paths_(paths) {
    if (!paths_.settingsDir) return;
    const auto file = *paths_.settingsDir / (name_ + ".json");
    std::ifstream in(file);
    if (!in) return;
    std::stringstream text;
    text << in.rdbuf();
    auto parsed = engine::ParseJson(text.str());
    // settings_ stays an empty object here, so Setting gives its fallbacks; a missing file ends
    // the same way, but without a warning.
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

SdkStandIn::~SdkStandIn() { CloseRecord(); }

void SdkStandIn::CloseRecord() const {
    if (recordFd_ >= 0) ::close(recordFd_);
    recordFd_ = -1;
}

// The file stays open between calls (a call is then one lstat and one write); it is opened again, with the
// folder checks, when it was moved, removed or replaced meanwhile, and when it is rotated.
bool SdkStandIn::OpenRecord(const std::filesystem::path& file, std::uintmax_t lineBytes, std::string& reason) const {
    struct stat now {};
    const bool exists = ::lstat(file.c_str(), &now) == 0;
    if (recordFd_ >= 0 && exists && now.st_dev == recordDev_ && now.st_ino == recordIno_) {
        const auto cap = paths_.recordCapBytes;
        // With a cap of 1000 and 900 bytes in the file, a line of 100 still fits, while one of 101
        // goes on to the rotation below.
        if (cap == 0 || recordSize_ + lineBytes <= cap) return true;
    }
    CloseRecord();
    const auto folder = file.parent_path();
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        reason = std::strerror(errno);
        return false;
    }
    if (!files::EnsurePrivateDirectory(folder)) {
        reason = "its folder cannot be used";
        return false;
    }
    // The limit leaves room for the coming line: a cap of 1000 and a line of 100 give 900. A line
    // as long as the cap or longer gives 0.
    if (const auto cap = paths_.recordCapBytes; cap > 0)
        files::RotateIfLarger(file, cap > lineBytes ? cap - lineBytes : 0, &reason);
    if (!reason.empty()) return false;
    auto opened = files::OpenForAppend(file);
    if (opened.movedLink)
        spdlog::warn("[{}] {} {}; moved it to {}", name_, file.string(), opened.MovedLinkText(),
                     opened.movedLink->string());
    if (opened.fd < 0) {
        reason = opened.error;
        return false;
    }
    struct stat st {};
    // Identity and size come from the descriptor, not the path, so they describe the file that
    // will really be written.
    if (::fstat(opened.fd, &st) != 0) {
        reason = std::strerror(errno);
        ::close(opened.fd);
        return false;
    }
    recordFd_ = opened.fd;
    recordDev_ = st.st_dev;
    recordIno_ = st.st_ino;
    recordSize_ = static_cast<std::uintmax_t>(st.st_size);
    return true;
}

void SdkStandIn::Record(const std::string& call, nlohmann::json fields) const {
    auto file = RecordFile();
    if (!file || recordingFailed_) return;
    nlohmann::ordered_json line;
    line["call"] = call;
    for (auto& [k, v] : fields.items()) line[k] = v;
    // Invalid UTF-8 is replaced because the default handler would throw; line breaks inside
    // strings are escaped, so a call stays on one line.
    const std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + '\n';

    std::string reason;
    if (OpenRecord(*file, text.size(), reason)) {
        const ssize_t written = ::write(recordFd_, text.data(), text.size());
        if (written == static_cast<ssize_t>(text.size())) {
            recordSize_ += text.size();
        } else {
            // A short write is a failure too: with 500 bytes before and 30 of 80 written, the file
            // is cut back to 500.
            reason = written < 0 ? std::strerror(errno) : "the disk is full";
            // No cut line left behind.
            if (written > 0 && ::ftruncate(recordFd_, static_cast<off_t>(recordSize_)) != 0)
                reason += ", a cut line is left";
            CloseRecord();
        }
    }
    if (!reason.empty()) {
        recordingFailed_ = true;
        spdlog::warn("[{}] cannot write {} ({}); no more records in this run", name_, file->string(), reason);
    }
}

}  // namespace tessaline::platform::sdk
