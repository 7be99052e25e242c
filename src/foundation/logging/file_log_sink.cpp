#include "foundation/logging/file_log_sink.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace tessaline::foundation::logging {

namespace {
void ReportOnStdout(const std::string& text) {
    std::string line = text + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}
}  // namespace

std::shared_ptr<FileLogSink> FileLogSink::Open(const std::filesystem::path& path,
                                               std::uintmax_t rotateAboveBytes, std::string* error) {
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    if (rotateAboveBytes > 0) {
        auto size = std::filesystem::file_size(path, ec);
        if (!ec && size > rotateAboveBytes) {
            std::filesystem::path old = path;
            old += ".1";
            std::filesystem::rename(path, old, ec);
            if (ec) ReportOnStdout("Log file could not be rotated: " + ec.message());
        }
    }
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (error) *error = std::string("cannot open ") + path.string() + ": " + std::strerror(errno);
        return nullptr;
    }
    return std::shared_ptr<FileLogSink>(new FileLogSink(path, fd));
}

FileLogSink::FileLogSink(std::filesystem::path path, int fd) : _path(std::move(path)), _fd(fd) {
    _buffer.reserve(BufferSize);
    _writer = std::thread([this] { Run(); });
}

FileLogSink::~FileLogSink() {
    Close();
}

void FileLogSink::Enqueue(std::string message) {
    {
        std::lock_guard lock(_mutex);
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
            batch.swap(_queue);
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
        if (dry) {
            WriteBuffer();
            if (closing) return;
        }
    }
}

void FileLogSink::Append(std::string_view piece) {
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
}

void FileLogSink::WriteAll(std::string_view bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(_fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (!_failing) ReportOnStdout(std::string("Log file write failed: ") + std::strerror(errno));
            _failing = true;
            return;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    _failing = false;
}

}  // namespace tessaline::foundation::logging
