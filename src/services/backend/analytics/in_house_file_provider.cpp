/*
 * Keeps unsent events in a folder of text files, one JSON event per line, as a queue with the
 * oldest first. _files mirrors the folder: Initialize rebuilds it from the names on disk, new
 * files join at the back, and the front one goes when the count limit is reached. Reading and
 * deleting are two steps: LoadEventsFromFileToList notes in _lastRead how many lines it took from
 * each file, and RemoveBatchFromFile cuts that many once the caller is done with them. Nothing
 * here locks, so one thread at a time may use a provider.
 */
#include "services/backend/analytics/in_house_file_provider.hpp"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <regex>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "foundation/logging/log_extensions.hpp"
#include "platform/files/file_io.hpp"

namespace tessaline::services::backend::analytics {

namespace fs = std::filesystem;
using foundation::logging::LogError;
using foundation::logging::LogInformation;

namespace {

constexpr const char* kTag = "[InHouseFileProvider]";

// Has to match the names NewFileName makes, or Initialize would not find earlier files. Being
// static, the pattern is compiled once.
const std::regex& NamePattern() {
    static const std::regex pattern(R"(eventbatch_(\d{4}_\d{2}_\d{2}_T_\d{2}_\d{2}_\d{2}_\d{3})_(\d+)\.evb)");
    return pattern;
}

// The ordering key of an event file: its time stamp, then its running number.
bool KeyOf(const fs::path& file, std::pair<std::string, long long>& key) {
    std::smatch m;
    const std::string name = file.filename().string();
    if (!std::regex_match(name, m, NamePattern())) return false;
    try {
        // The stamp has a fixed width, so text order is time order; the number is compared as a
        // number, which puts 10 after 9. One too big for long long throws, and the file is passed
        // over.
        key = {m[1].str(), std::stoll(m[2].str())};
    } catch (...) {
        return false;
    }
    return true;
}

// A missing, unreadable or empty file counts as ended, as it has no cut line to close off.
bool EndsWithNewline(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return true;
    in.seekg(0, std::ios::end);
    if (in.tellg() <= 0) return true;
    in.seekg(-1, std::ios::end);
    char c = 0;
    in.get(c);
    return c == '\n';
}

}  // namespace

// Indent -1 gives a single line and JSON escapes line breaks inside strings, so one event is one
// line. Invalid UTF-8 is replaced, where the default handler would throw.
std::string EventLine(const EventInfo& event) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["eventName"] = event.eventName;
    j["eventData"] = event.eventData;
    j["time"] = event.time;
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

bool ParseEventLine(const std::string& line, EventInfo& event) {
    // With exceptions off, bad text gives a discarded value, which is not an object, so one check
    // covers broken lines and other JSON types.
    nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    if (!j.is_object()) return false;
    auto text = [&](const char* key) -> std::string {
        auto it = j.find(key);
        return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    event = {text("eventName"), text("eventData"), text("time")};
    return true;
}

InHouseFileProvider::InHouseFileProvider(fs::path folder, std::uintmax_t maxBatchSizeBytes, int maxBatchCount,
                                         std::shared_ptr<foundation::logging::ILogger> logger,
                                         std::shared_ptr<foundation::logging::ILogger> errors)
    : _folder(std::move(folder)),
      _maxBatchSizeBytes(maxBatchSizeBytes),
      _maxBatchCount(std::max(1, maxBatchCount)),
      _logger(std::move(logger)),
      _errors(errors ? std::move(errors) : _logger) {}

void InHouseFileProvider::Initialize() {
    std::error_code ec;
    platform::files::EnsurePrivateDirectory(_folder);
    platform::files::SweepStaleTemporaries(_folder);
    std::vector<std::pair<std::pair<std::string, long long>, fs::path>> found;
    for (const auto& entry : fs::directory_iterator(_folder, ec)) {
        std::pair<std::string, long long> key;
        if (entry.is_regular_file(ec) && KeyOf(entry.path(), key)) found.emplace_back(key, entry.path());
    }
    std::sort(found.begin(), found.end());
    _files.clear();
    for (auto& [key, path] : found) _files.push_back(path);
    LogInformation(_logger, "{0} Found {1} files", kTag, _files.size());
}

std::size_t InHouseFileProvider::LineCount() const {
    std::size_t count = 0;
    for (const auto& file : _files) {
        std::ifstream in(file);
        std::string line;
        while (std::getline(in, line)) ++count;
    }
    return count;
}

// Takes lines from the oldest file on until count events are read. With count 50 and two files of
// 30 and 40 good lines it takes 30 and 20. Corrupted lines add to a file's read lines but not
// towards count. corruptedEvents is appended to, so the caller clears it first.
void InHouseFileProvider::LoadEventsFromFileToList(int count, std::vector<EventInfo>& sendingEvents,
                                                   std::vector<std::string>& corruptedEvents) {
    _lastRead.clear();
    if (_files.empty()) return;
    LogInformation(_logger, "{0} Start loading {1} events from file. Files count {2}", kTag, count, _files.size());
    sendingEvents.clear();
    for (std::size_t index = 0; index < _files.size() && static_cast<int>(sendingEvents.size()) < count; ++index) {
        std::ifstream in(_files[index]);
        std::string line;
        std::size_t read = 0;
        bool any = false;
        while (static_cast<int>(sendingEvents.size()) < count && std::getline(in, line)) {
            any = true;
            ++read;
            if (line.empty()) {
                corruptedEvents.emplace_back("Empty");
                continue;
            }
            EventInfo event;
            if (ParseEventLine(line, event)) {
                sendingEvents.push_back(std::move(event));
            } else {
                LogError(_errors, "{0} Can't convert caching analytics file to the EventInfo {1}", kTag,
                         "not an event line");
                corruptedEvents.push_back(line);
            }
        }
        // A file without lines has to leave a mark; a read that met only such files would
        // otherwise look like an empty folder, and they would stay.
        if (!any) corruptedEvents.emplace_back("Empty");
        _lastRead.emplace_back(_files[index], read);
    }
    LogInformation(_logger, "{0} Events loading completed from {1} files. Events for send {2}. Corrupted events {3}",
                   kTag, _lastRead.size(), sendingEvents.size(), corruptedEvents.size());
}

fs::path InHouseFileProvider::NewFileName(int n) const {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    return _folder / fmt::format("eventbatch_{:04}_{:02}_{:02}_T_{:02}_{:02}_{:02}_{:03}_{}.evb", local.tm_year + 1900,
                                 local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, ms, n);
}

// Gives up the oldest events to make room: with a limit of 5 and 5 files listed, one goes before
// the next is made.
void InHouseFileProvider::DeleteOldestFileIfNeeded() {
    if (static_cast<int>(_files.size()) < _maxBatchCount) return;
    LogInformation(_logger, "{0} File for remove {1}", kTag, _files.front().filename().string());
    std::error_code ec;
    fs::remove(_files.front(), ec);
    _files.erase(_files.begin());
}

void InHouseFileProvider::WriteBatchToFile(const fs::path& file, std::vector<EventInfo>& batches) {
    std::error_code ec;
    const bool existed = fs::exists(file, ec);
    std::uintmax_t size = existed ? fs::file_size(file, ec) : 0;
    // A line cut short by an interrupted write is closed with a newline first; the next event
    // would otherwise be glued to it and become unreadable too.
    const bool torn = existed && !EndsWithNewline(file);
    auto out = platform::files::AppendFile::Open(file);
    if (!out) {
        LogError(_errors, "{0} Can't open {1} for writing", kTag, file.filename().string());
        batches.clear();
        return;
    }
    std::string text = torn ? "\n" : "";
    std::size_t written = 0;
    while (written < batches.size() && size < _maxBatchSizeBytes) {
        const std::string line = EventLine(batches[written]);
        // With a limit of 1000, 900 used and a line of 150, the line does not fit and stays in
        // batches for the next file.
        if (size + line.size() > _maxBatchSizeBytes) break;
        text += line;
        text += '\n';
        size += line.size();
        ++written;
    }
    if (!out->Write(text)) {
        LogError(_errors, "{0} Can't write to {1}", kTag, file.filename().string());
        // Nothing counts as written, so the events stay in batches and CacheBatches can tell that
        // no progress was made.
        written = 0;
    }
    out->Close();
    batches.erase(batches.begin(), batches.begin() + static_cast<std::ptrdiff_t>(written));
    // A new file is listed once it holds events; the line below deletes one that got none, which
    // keeps the list and the folder in step.
    if (!existed && written > 0) _files.push_back(file);
    if (!existed && written == 0) fs::remove(file, ec);
}

void InHouseFileProvider::CacheBatches(std::vector<EventInfo>& batches) {
    LogInformation(_logger, "{0} Start cache {1} batches to file", kTag, batches.size());
    // A line alone beyond the cap fits no file: dropped.
    auto tooLarge = [this](const EventInfo& e) { return EventLine(e).size() > _maxBatchSizeBytes; };
    const auto before = batches.size();
    batches.erase(std::remove_if(batches.begin(), batches.end(), tooLarge), batches.end());
    if (batches.size() != before)
        LogError(_errors, "{0} Dropped {1} events larger than a whole event file", kTag, before - batches.size());
    if (batches.empty()) return;
    std::error_code ec;
    platform::files::EnsurePrivateDirectory(_folder);
    // Fills up the newest file first. On an error file_size returns the largest value, so an
    // unknown size leads to a new file.
    if (!_files.empty() && fs::exists(_files.back(), ec) && fs::file_size(_files.back(), ec) < _maxBatchSizeBytes) {
        WriteBatchToFile(_files.back(), batches);
        if (batches.empty()) return;
    }
    // n tells apart files made within the same millisecond and sorts them in the order written.
    for (int n = 0; !batches.empty(); ++n) {
        DeleteOldestFileIfNeeded();
        const fs::path file = NewFileName(n);
        LogInformation(_logger, "{0} Create new file to write with path {1}", kTag, file.filename().string());
        const auto left = batches.size();
        WriteBatchToFile(file, batches);
        if (batches.size() == left) break;  // nothing could be written: give up rather than loop
    }
}

// Cuts the noted number of lines from the start of each file. After a read of 30 out of 30 and 20
// out of 40 lines, the first file is deleted and the second is rewritten with its last 20.
void InHouseFileProvider::RemoveBatchFromFile() {
    if (_files.empty() || _lastRead.empty()) return;
    std::error_code ec;
    for (const auto& [file, lines] : _lastRead) {
        auto it = std::find(_files.begin(), _files.end(), file);
        if (it == _files.end()) continue;
        std::ifstream in(file);
        if (!in) {
            LogError(_errors, "{0} Can't remove batch from file. Error : {1}", kTag, "cannot open the file");
            break;
        }
        std::string rest, line;
        std::size_t skipped = 0;
        while (std::getline(in, line)) {
            if (skipped < lines) {
                ++skipped;
                continue;
            }
            rest += line;
            rest += '\n';
        }
        in.close();
        if (rest.empty()) {
            fs::remove(file, ec);
            _files.erase(it);
            LogInformation(_logger, "{0} File removed", kTag);
            continue;
        }
        // The rewrite replaces the file atomically: a crash leaves the old lines (sent again) or the new ones.
        if (!platform::files::AtomicWriteFile(file, rest)) {
            LogError(_errors, "{0} Can't remove batch from file. Error : {1}", kTag, "the rewrite failed");
            break;
        }
    }
    // A second call would otherwise cut the same number of lines again, this time from events not
    // yet sent.
    _lastRead.clear();
}

// Deletes the files listed in _files, so Initialize has to run first for those of an earlier
// session to be included.
void InHouseFileProvider::Clear() {
    std::error_code ec;
    for (const auto& file : _files) fs::remove(file, ec);
    _files.clear();
    _lastRead.clear();
}

}  // namespace tessaline::services::backend::analytics
