#pragma once
// The in-house events not sent yet, kept in "<data>/<relativeBatchPath>" as one first-in first-out queue of files
// "eventbatch_<local yyyy_MM_dd_T_HH_mm_ss_fff>_<n>.evb": UTF-8 lines {"eventName","eventData","time"}. New events
// are appended to the newest file while it is under maxBatchSizeBytes, then to new files (the oldest deleted
// when maxBatchCount files exist); batches are read from the front of the oldest files and cut off after a send.
//
// Only files with that name form are read, ordered by the time stamp and number in the name. A rewrite replaces
// the file atomically (a temporary in the same folder, renamed over it), so a crash leaves the old file or the new
// one. The folder and the files are owner-only. An existing file whose last line was torn gets a line end before the next line; a line alone
// larger than the cap is dropped with a log line. A removal drops exactly the lines the last load read.
// Thread: one caller at a time (the pipeline's thread).
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/logging/i_logger.hpp"

namespace tessaline::services::backend::analytics {

struct EventInfo {
    std::string eventName;
    std::string eventData;
    std::string time;
};

std::string EventLine(const EventInfo& event);
// False for a line that is not an event object (a missing key counts as empty text).
bool ParseEventLine(const std::string& line, EventInfo& event);

class InHouseFileProvider {
public:
    InHouseFileProvider(std::filesystem::path folder, std::uintmax_t maxBatchSizeBytes, int maxBatchCount,
                        std::shared_ptr<foundation::logging::ILogger> logger,
                        std::shared_ptr<foundation::logging::ILogger> errors = nullptr);

    void Initialize();
    // Fills sendingEvents (cleared first) with up to count events from the front; unreadable lines go to
    // corruptedEvents ("Empty" for an empty line or a lineless file).
    void LoadEventsFromFileToList(int count, std::vector<EventInfo>& sendingEvents,
                                  std::vector<std::string>& corruptedEvents);
    // Appends the events; takes every written (or dropped) event off the front of the list.
    void CacheBatches(std::vector<EventInfo>& batches);
    // Removes the lines the last load read.
    void RemoveBatchFromFile();
    // Deletes every event file (delete my data).
    void Clear();

    const std::vector<std::filesystem::path>& Files() const { return _files; }
    std::size_t LineCount() const;

private:
    std::filesystem::path NewFileName(int n) const;
    void DeleteOldestFileIfNeeded();
    void WriteBatchToFile(const std::filesystem::path& file, std::vector<EventInfo>& batches);

    std::filesystem::path _folder;
    std::uintmax_t _maxBatchSizeBytes;
    int _maxBatchCount;
    std::shared_ptr<foundation::logging::ILogger> _logger;
    std::shared_ptr<foundation::logging::ILogger> _errors;
    std::vector<std::filesystem::path> _files;
    // Lines read per file by the last load, oldest first.
    std::vector<std::pair<std::filesystem::path, std::size_t>> _lastRead;
};

}  // namespace tessaline::services::backend::analytics
