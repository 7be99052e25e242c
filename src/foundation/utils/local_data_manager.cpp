/*
 * Keeps each text in a file of its own, wrapped in a binary record. Save goes through PathOf,
 * Encode and an atomic write; Load goes through PathOf, a read and Decode, and reports a failed
 * read or decode by a log entry and an empty result. PathOf comes first in each operation that
 * takes a name, so a bad name throws before the disk is touched. The key-value store is used by
 * DeleteAll alone.
 */
#include "foundation/utils/local_data_manager.hpp"

#include <cstdint>
#include <cstring>

#include "engine/core/exceptions.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"
#include "platform/files/file_io.hpp"

namespace tessaline::foundation::utils {
namespace fs = std::filesystem;
namespace {

constexpr std::uint8_t kHeaderRecord = 0;
constexpr std::uint8_t kStringRecord = 6;
constexpr std::uint8_t kEndRecord = 11;

void PutInt(std::string& out, std::int32_t v) {
    // Written low byte first whatever the machine's byte order: 1 becomes 01 00 00 00 and -1
    // becomes FF FF FF FF.
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

// Reverses PutInt and advances pos by four; with fewer than four bytes left it returns false and
// leaves pos and v unchanged.
bool GetInt(const std::string& in, std::size_t& pos, std::int32_t& v) {
    if (pos + 4 > in.size()) return false;
    std::uint32_t u = 0;
    // Each char passes through uint8_t first, since a signed char of 0x80 or more would otherwise
    // spread its sign into the higher bytes.
    for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(in[pos + i])) << (8 * i);
    pos += 4;
    v = static_cast<std::int32_t>(u);
    return true;
}

std::shared_ptr<logging::ILogger> Log() { return logging::LogManager::GetLogger<LocalDataManger>(); }

}  // namespace

LocalDataManger::LocalDataManger(fs::path persistentFolder, std::shared_ptr<platform::storage::IKeyValueStore> store)
    : _folder(std::move(persistentFolder)), _store(std::move(store)) {}

fs::path LocalDataManger::PathOf(const std::string& name) const {
    if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
        name.find("..") != std::string::npos || name.find('\0') != std::string::npos)
        throw engine::ArgumentException("Not a plain data name: \"" + name + "\"");
    // DeleteAll finds files by this same ending, so the two must change together.
    return _folder / (name + ".dat");
}

std::string LocalDataManger::Encode(const std::string& text) {
    std::string out;
    out.push_back(static_cast<char>(kHeaderRecord));
    PutInt(out, 1);   // root id
    PutInt(out, -1);  // header id
    PutInt(out, 1);   // major version
    PutInt(out, 0);   // minor version
    out.push_back(static_cast<char>(kStringRecord));
    PutInt(out, 1);  // object id
    std::size_t length = text.size();
    // The byte length goes out in groups of seven bits, lowest first, with the top bit set while
    // more follow: 300 is written as AC 02. The loop tests at its end so that an empty text still
    // gets its single 0 byte.
    do {
        std::uint8_t byte = length & 0x7F;
        length >>= 7;
        if (length) byte |= 0x80;
        out.push_back(static_cast<char>(byte));
    } while (length);
    out += text;
    out.push_back(static_cast<char>(kEndRecord));
    return out;
}

std::optional<std::string> LocalDataManger::Decode(const std::string& bytes) {
    std::size_t pos = 0;
    std::int32_t root = 0, header = 0, major = 0, minor = 0, id = 0;
    if (bytes.empty() || static_cast<std::uint8_t>(bytes[pos++]) != kHeaderRecord) return std::nullopt;
    if (!GetInt(bytes, pos, root) || !GetInt(bytes, pos, header) || !GetInt(bytes, pos, major) ||
        !GetInt(bytes, pos, minor))
        return std::nullopt;
    if (pos >= bytes.size() || static_cast<std::uint8_t>(bytes[pos++]) != kStringRecord) return std::nullopt;
    // The string must carry the id the header named as root; Encode writes 1 for both. The header
    // id and versions are read only to step over them.
    if (!GetInt(bytes, pos, id) || id != root) return std::nullopt;
    std::size_t length = 0;
    for (int shift = 0;; shift += 7) {
        // Accepts at most five length bytes, with shifts 0 to 28; a sixth would need a shift of
        // 35.
        if (pos >= bytes.size() || shift > 28) return std::nullopt;
        const auto byte = static_cast<std::uint8_t>(bytes[pos++]);
        length |= static_cast<std::size_t>(byte & 0x7F) << shift;
        if (!(byte & 0x80)) break;
    }
    // Checked first because substr would quietly return a shorter text for a truncated file.
    if (pos + length > bytes.size()) return std::nullopt;
    return bytes.substr(pos, length);
}

bool LocalDataManger::IsDataExist(const std::string& name) const {
    std::error_code ec;
    // With an error code, a failed file query counts as false instead of throwing.
    return fs::is_regular_file(PathOf(name), ec);
}

bool LocalDataManger::Save(const std::string& name, const std::string& data, bool from_resources) const {
    const fs::path path = PathOf(name);
    // Tested after PathOf, so an invalid name throws even for a save that would be refused.
    if (from_resources) {
        logging::LogWarning(Log(), "Built-in resources are read-only; \"" + name + "\" was not saved");
        return false;
    }
    if (!platform::files::AtomicWriteFile(path, Encode(data))) {
        logging::LogError(Log(), "Could not write " + path.string());
        return false;
    }
    return true;
}

std::optional<std::string> LocalDataManger::Load(const std::string& name) const {
    const fs::path path = PathOf(name);
    const auto bytes = platform::files::ReadFile(path);
    if (!bytes) {
        logging::LogError(Log(), "File doesn't exist " + path.string());
        return std::nullopt;
    }
    auto text = Decode(*bytes);
    if (!text) logging::LogError(Log(), "Unreadable data file " + path.string());
    return text;
}

void LocalDataManger::DeleteData(const std::string& name) const {
    const fs::path path = PathOf(name);
    std::error_code ec;
    // A missing file and a failed removal both end quietly; callers get no result to tell them
    // apart.
    if (fs::exists(path, ec)) fs::remove(path, ec);
}

void LocalDataManger::DeleteAll() const {
    // The store may be null, in which case only the files are removed.
    if (_store) _store->DeleteAll();
    for (const auto& file : platform::files::ListFiles(_folder, {}, ".dat")) {
        // A fresh error code per file lets the loop go on to the rest when one cannot be removed.
        std::error_code ec;
        fs::remove(file, ec);
    }
}

}  // namespace tessaline::foundation::utils
