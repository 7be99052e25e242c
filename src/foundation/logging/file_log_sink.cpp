/*
 * Carries log lines from many threads to one file through a single writer thread. Enqueue only
 * adds to a queue under _mutex; Run swaps that queue out, packs the lines into _buffer and writes
 * it when it fills or the queue is empty. Once the thread runs, _fd, _size, _buffer and _failing
 * are used by it alone and need no lock; Close touches _fd only after joining it. Rotation is
 * checked before opening and after each buffer write.
 */
#include "foundation/logging/file_log_sink.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "platform/files/file_io.hpp"

namespace tessaline::foundation::logging {

namespace {
void ReportOnStdout(const std::string& text) {
    std::string line = text + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}
}  // namespace

std::shared_ptr<FileLogSink> FileLogSink::Open(const std::filesystem::path& path, std::uintmax_t rotateAboveBytes,
                                               std::string* error) {
    if (path.has_parent_path()) platform::files::EnsureDirectory(path.parent_path(), 0700);
    if (rotateAboveBytes > 0) {
        std::string rotateError;
        platform::files::RotateIfLarger(path, rotateAboveBytes, &rotateError);
        // A failed rotation does not stop the opening; logging goes on in the existing file.
        if (!rotateError.empty()) ReportOnStdout("Log file could not be rotated: " + rotateError);
    }
    auto opened = platform::files::OpenForAppend(path);
    if (opened.fd < 0) {
        if (error) *error = "cannot open " + path.string() + ": " + opened.error;
        return nullptr;
    }
    auto sink = std::shared_ptr<FileLogSink>(new FileLogSink(path, opened.fd, rotateAboveBytes));
    if (opened.movedLink) {
        const std::string note = "Log file " + path.string() + " " + opened.MovedLinkText() + "; moved it to " +
                                 opened.movedLink->string() + " and started a new file";
        ReportOnStdout(note);
        // Queued before the sink is returned, so no caller's message can come ahead of it.
        sink->Enqueue(note);
    }
    return sink;
}

FileLogSink::FileLogSink(std::filesystem::path path, int fd, std::uintmax_t rotateAboveBytes)
    : _path(std::move(path)), _fd(fd), _rotateAboveBytes(rotateAboveBytes) {
    struct stat st {};
    // Existing content counts towards the rotation limit; if fstat fails, counting starts at 0.
    if (::fstat(_fd, &st) == 0) _size = static_cast<std::uintmax_t>(st.st_size);
    _buffer.reserve(BufferSize);
    // Started last because Run uses the descriptor, size and buffer without a lock.
    _writer = std::thread([this] { Run(); });
}

FileLogSink::~FileLogSink() { Close(); }

void FileLogSink::Enqueue(std::string message) {
    {
        std::lock_guard lock(_mutex);
        // The check and the push share one lock, so a message is either queued before _closing is
        // set, and then handled by the writer, or dropped.
        if (_closing) return;
        _queue.push_back(std::move(message));
    }
    _wake.notify_one();
}

bool FileLogSink::IsClosed() const {
    std::lock_guard lock(_mutex);
    return _closing;
}

void FileLogSink::Close() {
    // Held through the join, so a second caller waits for the file to be closed instead of
    // returning early.
    std::lock_guard closeLock(_closeMutex);
    if (_closed) return;
    {
        std::lock_guard lock(_mutex);
        _closing = true;
    }
    _wake.notify_one();
    if (_writer.joinable()) _writer.join();
    ::close(_fd);
    _fd = -1;
    _closed = true;
}

void FileLogSink::Run() {
    std::vector<std::string> batch;
    for (;;) {
        bool closing;
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [this] { return !_queue.empty() || _closing; });
            // The swap hands the emptied vector back as the new queue, and the file is written
            // without the lock, so Enqueue does not wait for the disk.
            batch.swap(_queue);
            // Read under the same lock as the swap: Enqueue refuses messages once _closing is set,
            // so a true value means this batch holds the last ones.
            closing = _closing;
        }
        for (const std::string& message : batch) {
            Append(message);
            Append("\n");
        }
        batch.clear();
        bool dry;
        {
            std::lock_guard lock(_mutex);
            dry = _queue.empty();
        }
        // If more messages arrived meanwhile, the loop gathers them into the same buffer before
        // writing.
        if (dry) {
            WriteBuffer();
            if (closing) return;
        }
    }
}

void FileLogSink::Append(std::string_view piece) {
    // With 65,530 bytes buffered, a 10-byte piece would make 65,540, above 65,536, so the buffer
    // goes out first. A 70,000-byte piece then bypasses it, which keeps the order.
    if (_buffer.size() + piece.size() > BufferSize) {
        WriteBuffer();
        if (piece.size() > BufferSize) {
            WriteAll(piece);
            return;
        }
    }
    _buffer.append(piece);
}

void FileLogSink::WriteBuffer() {
    if (_buffer.empty()) return;
    WriteAll(_buffer);
    _buffer.clear();
    RotateIfFull();
}

// Writer thread. A failed rotation goes on in the same file and stops rotating; a file that was removed
// meanwhile is started again.
void FileLogSink::RotateIfFull() {
    if (_rotateAboveBytes == 0 || _size <= _rotateAboveBytes) return;
    std::string error;
    if (!platform::files::RotateIfLarger(_path, _rotateAboveBytes, &error) && !error.empty()) {
        ReportOnStdout("Log file could not be rotated: " + error);
        _rotateAboveBytes = 0;
        return;
    }
    // After the rename the old descriptor still refers to the renamed file; only opening the path
    // again reaches the new one. The old descriptor is closed after that succeeds, so on failure
    // the writer still has a file to write to.
    auto opened = platform::files::OpenForAppend(_path);
    if (opened.fd < 0) {
        ReportOnStdout("Log file could not be started again: " + opened.error);
        _rotateAboveBytes = 0;
        return;
    }
    ::close(_fd);
    _fd = opened.fd;
    struct stat st {};
    _size = ::fstat(_fd, &st) == 0 ? static_cast<std::uintmax_t>(st.st_size) : 0;
}

void FileLogSink::WriteAll(std::string_view bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    // write may accept only part of the bytes, so the loop continues from where it stopped.
    while (left > 0) {
        ssize_t n = ::write(_fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Only the first of a run of failures is reported; a later complete write clears
            // _failing and allows a new report.
            if (!_failing) ReportOnStdout(std::string("Log file write failed: ") + std::strerror(errno));
            _failing = true;
            return;
        }
        p += n;
        left -= static_cast<size_t>(n);
        _size += static_cast<std::uintmax_t>(n);
    }
    _failing = false;
}

}  // namespace tessaline::foundation::logging
