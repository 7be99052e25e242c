#pragma once
// The appending file sink with one background writer.
//
// Enqueue returns at once (any thread); the writer takes every queued message in order, puts each with a "\n"
// into a 64 KiB buffer (writing the buffer out first when a piece does not fit; a larger piece is written on
// its own), and writes and flushes the buffer each time the queue runs dry. Messages reach the file in the
// order they were queued. Close blocks until everything queued before it is written, then closes the file;
// later messages are dropped without a report. A write error is reported on standard output and the writer
// goes on. The file is kept under a size cap: once it grows past it, it is renamed to "<name>.1" (replacing
// an older one) and a new file is started, at opening and while running.
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tessaline::foundation::logging {

class FileLogSink {
public:
    static constexpr size_t BufferSize = 64 * 1024;

    // Creates the folder when missing and opens the file for appending (created owner-only when missing,
    // content kept; a symbolic link there is moved aside, never followed, and the move is the file's first
    // line). When the file is larger than `rotateAboveBytes` (0: never), it is first renamed to "<name>.1",
    // replacing an older one, and a new file is started; the same happens when it grows past that size while
    // running. nullptr, with `error` set, when the file cannot be opened.
    static std::shared_ptr<FileLogSink> Open(const std::filesystem::path& path, std::uintmax_t rotateAboveBytes,
                                             std::string* error = nullptr);

    ~FileLogSink();
    FileLogSink(const FileLogSink&) = delete;
    FileLogSink& operator=(const FileLogSink&) = delete;

    // `message` without its line terminator.
    void Enqueue(std::string message);
    // Idempotent; safe from any thread but the writer's.
    void Close();
    bool IsClosed() const;
    const std::filesystem::path& Path() const { return _path; }

private:
    FileLogSink(std::filesystem::path path, int fd, std::uintmax_t rotateAboveBytes);
    void Run();
    void Append(std::string_view piece);
    void WriteBuffer();
    void WriteAll(std::string_view bytes);
    void RotateIfFull();

    const std::filesystem::path _path;
    int _fd;
    std::uintmax_t _rotateAboveBytes;
    std::uintmax_t _size = 0;  // bytes in the file (writer thread)
    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::vector<std::string> _queue;
    bool _closing = false;
    std::mutex _closeMutex;
    bool _closed = false;
    std::string _buffer;
    bool _failing = false;
    std::thread _writer;
};

}  // namespace tessaline::foundation::logging
