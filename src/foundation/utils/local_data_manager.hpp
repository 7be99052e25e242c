#pragma once
// Texts stored one per file in the persistent data folder: <folder>/<name>.dat, in a small binary record
// form (a stream header, one length-prefixed UTF-8 string record, an end record).
// Names are plain file names: empty names and names with "/", "\", ".." or NUL are rejected
// (ArgumentException), so a name never leaves the folder. Saves replace the file atomically.
// DeleteAll wipes the key-value store and this store's own ".dat" files (never the log, the level file or
// other files that share the folder).
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/storage/i_key_value_store.hpp"

namespace tessaline::foundation::utils {

class LocalDataManger {
public:
    LocalDataManger(std::filesystem::path persistentFolder, std::shared_ptr<platform::storage::IKeyValueStore> store);

    bool IsDataExist(const std::string& name) const;
    // `from_resources` targets the authoring tool's resources, which are read-only at run time: refused (false).
    bool Save(const std::string& name, const std::string& data, bool from_resources = false) const;
    // Missing file: the error "File doesn't exist <path>" is logged and nothing returned. A file that is not
    // a text record is logged and gives nothing as well.
    std::optional<std::string> Load(const std::string& name) const;
    void DeleteData(const std::string& name) const;
    void DeleteAll() const;

    // The record form, exposed for tests.
    static std::string Encode(const std::string& text);
    static std::optional<std::string> Decode(const std::string& bytes);

private:
    std::filesystem::path PathOf(const std::string& name) const;

    std::filesystem::path _folder;
    std::shared_ptr<platform::storage::IKeyValueStore> _store;
};

}  // namespace tessaline::foundation::utils
