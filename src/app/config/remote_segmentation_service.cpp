/*
 * Keeps one live settings document and lets a text change it after it has passed on a copy.
 * Initialize must run first: it adapts the defaults, makes them live, and tries the cache over
 * them. Build does the shared work of parsing, filling, and adapting the copies it is given; Apply
 * then moves them into the live objects, while Check throws them away. Fetched bodies go through
 * one of these two and then into the gzip cache, from which the next Initialize reads them back
 * under the strict rules.
 */
#include "app/config/remote_segmentation_service.hpp"

#include <optional>
#include <vector>

#include "app/save/data_log.hpp"
#include "engine/core/bounded_json.hpp"
#include "engine/core/exceptions.hpp"
#include "platform/crypto/compression.hpp"
#include "platform/files/file_io.hpp"

namespace tessaline::app::config {

namespace {
constexpr const char* kTag = "[RemoteSegmentationService]";
constexpr const char* kCategory = "RemoteSegmentationService";

// Callers may pass null when they don't want the reason, so messages go through here.
void SetError(std::string* error, const std::string& message) {
    if (error) *error = message;
}

std::string JoinProblems(const save::JsonReader& r) {
    std::string s;
    for (const auto& p : r.Problems()) s += (s.empty() ? "" : "; ") + p;
    return s;
}

// Removes the null members of the objects in `j` (at any depth), each with a warning: a null in a remote body
// leaves the member's current value.
// Removes the null members of the objects in `j` (at any depth) and names them in `dropped`: a null in a
// remote body leaves the member's current value.
void DropNullMembers(save::Json& j, const std::string& path, std::vector<std::string>& dropped) {
    if (j.is_array()) {
        // A null element of an array is left in place, because erasing it would shift the ones
        // after it and change their indices in later problem paths.
        for (std::size_t i = 0; i < j.size(); ++i) DropNullMembers(j[i], path + "[" + std::to_string(i) + "]", dropped);
        return;
    }
    if (!j.is_object()) return;
    for (auto it = j.begin(); it != j.end();) {
        const std::string member = path + "." + it.key();
        if (it->is_null()) {
            dropped.push_back(member + ": null");
            // erase returns the iterator after the removed member, so this branch must not advance
            // it again.
            it = j.erase(it);
        } else {
            DropNullMembers(*it, member, dropped);
            ++it;
        }
    }
}

// Removes the member or element a reader problem names ("configs.a.b[2].c: what"); false when the path does
// not lead to it.
bool RemoveProblemMember(save::Json& root, const std::string& problem) {
    // For "configs.a.b[2].c: what" the walk starts at the "data" object and passes configs, a, b
    // and element 2. It ends with `parent` on that element and `key` set to "c".
    const std::string path = problem.substr(0, problem.find(": "));
    save::Json* parent = nullptr;
    save::Json* at = &root;
    std::string key;
    std::optional<std::size_t> index;
    std::size_t pos = 0;
    while (pos < path.size()) {
        parent = at;
        // The index is cleared at each step, so after the loop it is set only if the path ended in
        // "[n]". That decides whether an element or a member is erased.
        index.reset();
        if (path[pos] == '.') ++pos;
        if (path[pos] == '[') {
            const std::size_t close = path.find(']', pos);
            if (close == std::string::npos || !at->is_array()) return false;
            index = std::stoul(path.substr(pos + 1, close - pos - 1));
            if (*index >= at->size()) return false;
            at = &(*at)[*index];
            pos = close + 1;
        } else {
            const std::size_t end = path.find_first_of(".[", pos);
            key = path.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
            if (!at->is_object() || !at->contains(key)) return false;
            at = &(*at)[key];
            pos = end == std::string::npos ? path.size() : end;
        }
    }
    // An empty path never enters the loop and has no parent to erase from.
    if (!parent) return false;
    if (index)
        parent->erase(*index);
    else
        parent->erase(key);
    return true;
}
}  // namespace

std::shared_ptr<RemoteConfigs> ReadDefaultRemoteConfigs(const std::string& assetText, std::string* error) {
    save::Json j = engine::ParseJson<save::Json>(assetText);
    if (j.is_discarded() || !j.is_object()) {
        SetError(error, "DefaultRemoteConfigs is not a JSON object");
        return nullptr;
    }
    auto it = j.find("remoteConfigs");
    if (it == j.end() || !it->is_object()) {
        SetError(error, "DefaultRemoteConfigs has no \"remoteConfigs\" object");
        return nullptr;
    }
    std::string missing;
    const RemoteConfigs probe;
    // Fields is run over an empty probe just to get the section names, so a section added there is
    // required here too. The names are gathered first, so one message lists all the missing
    // sections; a null section counts as missing.
    RemoteConfigs::Fields(probe, [&](const char* key, const auto&) {
        auto s = it->find(key);
        if (s == it->end() || !s->is_object()) missing += (missing.empty() ? "" : ", ") + std::string(key);
    });
    if (!missing.empty()) {
        SetError(error, "DefaultRemoteConfigs misses the sections " + missing);
        return nullptr;
    }
    auto configs = std::make_shared<RemoteConfigs>();
    save::JsonReader reader;
    save::FillFromJson(*it, *configs, reader);
    // Unlike a fetched body, the defaults have nothing to fall back on, so one problem refuses
    // them all.
    if (!reader.Ok()) {
        SetError(error, "DefaultRemoteConfigs: " + JoinProblems(reader));
        return nullptr;
    }
    return configs;
}

RemoteSegmentationService::RemoteSegmentationService(std::filesystem::path cacheFile)
    : _cacheFile(std::move(cacheFile)) {}

void RemoteSegmentationService::Initialize(std::shared_ptr<RemoteSettingsRoot> defaults,
                                           ConfigAdapter<RemoteSettingsRoot>& adapter) {
    save::DataLog(save::DataLogLevel::Information, kCategory, std::string(kTag) + " Initialize");
    if (!defaults || !defaults->data || !defaults->data->configs)
        throw engine::ArgumentNullException("The default remote settings are missing");
    // Apply and Check copy *abTest without testing it, so it has to exist from here on.
    if (!defaults->data->abTest) defaults->data->abTest = std::make_shared<AbTest>();
    // Adapting comes before the assignment to _root: if it throws, the service stays uninitialised
    // and does not hold half-adapted defaults.
    adapter.AdaptConfig(*defaults);
    _root = std::move(defaults);

    // From here on nothing escapes: a cache that cannot be used for any reason (damage, the size cap, memory,
    // a parse or adapter error) is logged and deleted, and the defaults stay live.
    std::string problem;
    try {
        std::string cacheError;
        std::optional<std::string> cached = ReadCache(&cacheError);
        // Three outcomes are told apart: an error text means a file that can't be used, a
        // non-empty text is tried, and anything else counts as having no cache, which is not a
        // problem to report.
        if (!cacheError.empty()) {
            problem = "The cached configuration is unreadable (" + cacheError + ")";
        } else if (cached && !cached->empty()) {
            std::string error;
            // On success the file already holds what is live, so it is not written again. On
            // failure Apply has left the defaults as they were.
            if (Apply(*cached, adapter, &error, true, nullptr)) return;
            problem = "The cached configuration was rejected (" + error + ")";
        } else {
            save::DataLog(save::DataLogLevel::Information, kCategory,
                          std::string(kTag) + " Can't find local configs will be using default");
        }
    } catch (const std::exception& e) {
        problem = "The cached configuration could not be read (" + engine::DescribeException(e) + ")";
    } catch (...) {
        problem = "The cached configuration could not be read (unknown error)";
    }
    if (!problem.empty()) {
        save::DataLogError(kCategory, std::string(kTag) + " " + problem + "; it is deleted and the defaults are used");
        // Deleting before the new write means that, if the write then fails, the rejected file is
        // not there to be tried again at the next start.
        if (!DeleteCache())
            save::DataLogError(kCategory, std::string(kTag) + " Could not delete " + _cacheFile.string());
    }
    try {
        // The result is not tested because WriteCache logs its own failures; the catch below
        // covers errors thrown while serializing or packing.
        WriteCache(SerializeLive());
    } catch (const std::exception& e) {
        save::DataLogError(kCategory, std::string(kTag) + " Could not store the defaults as the cache (" +
                                          engine::DescribeException(e) + ")");
    }
}

bool RemoteSegmentationService::Build(const std::string& text, ConfigAdapter<RemoteSettingsRoot>& adapter,
                                      RemoteConfigs& configs, AbTest& abTest, std::string* error, bool strict,
                                      std::string* cleaned) {
    // Works on `configs` and `abTest` in place, so callers pass copies and discard them on false,
    // when they may be partly filled. Members the text doesn't mention keep the values the copies
    // came with; "{}" therefore passes and changes no stored value.
    save::Json j = engine::ParseJson<save::Json>(text);
    if (j.is_discarded()) {
        SetError(error, "the text is not JSON");
        return false;
    }
    if (!j.is_object()) {
        SetError(error, "the text is not a JSON object");
        return false;
    }
    save::JsonReader reader;
    std::vector<std::string> dropped;
    if (auto data = j.find("data"); data != j.end()) {
        if (!data->is_object()) {
            // A null here is refused even when not strict: dropping nulls starts below "configs"
            // and "abTest", not at these two levels.
            SetError(error, data->is_null() ? "Data is null" : "\"data\" is not an object");
            return false;
        }
        if (auto c = data->find("configs"); c != data->end()) {
            if (!c->is_object()) {
                SetError(error, c->is_null() ? "RemoteConfigs is null" : "\"configs\" is not an object");
                return false;
            }
            if (!strict) DropNullMembers(*c, "configs", dropped);
            // The scope puts "configs" in front of the problem paths, which is the form
            // RemoveProblemMember follows from "data". It ends with this block, before "abTest"
            // opens its own.
            save::JsonReader::Scope scope(reader, "configs");
            save::FillFromJson(*c, configs, reader);
        }
        // A null "abTest" is skipped in both modes, and the current test data stays.
        if (auto ab = data->find("abTest"); ab != data->end() && !ab->is_null()) {
            if (!strict) DropNullMembers(*ab, "abTest", dropped);
            save::JsonReader::Scope scope(reader, "abTest");
            save::FillFromJson(*ab, abTest, reader);
        }
    }
    if (strict && !reader.Ok()) {
        SetError(error, JoinProblems(reader));
        return false;
    }
    // A null or a value of the wrong type is not read: that member keeps its current value and the rest of the
    // text applies; the text without those members is what may be cached.
    dropped.insert(dropped.end(), reader.Problems().begin(), reader.Problems().end());
    for (const auto& problem : dropped)
        save::DataLogWarning(kCategory, std::string(kTag) + " " + problem + "; its current value is kept");
    // The adapter wants a whole root, so one is built around the caller's objects. The empty
    // deleters keep these pointers from freeing objects they don't own, and the adapter must not
    // hold on to them after the call.
    RemoteSettingsRoot scratch;
    scratch.data = std::make_shared<Data<RemoteConfigs>>();
    scratch.data->configs = std::shared_ptr<RemoteConfigs>(&configs, [](RemoteConfigs*) {});
    scratch.data->abTest = std::shared_ptr<AbTest>(&abTest, [](AbTest*) {});
    try {
        adapter.AdaptConfig(scratch);
    } catch (const std::exception& e) {
        SetError(error, engine::DescribeException(e));
        return false;
    }
    if (cleaned) {
        cleaned->clear();
        // Nulls were already erased from `j` before reading, so just the reader's problems remain
        // to be cut out. They all lie under "data", so j["data"] exists here and is not created by
        // the lookup.
        if (!reader.Ok()) {
            auto& data = j["data"];
            // Going backwards keeps indices valid: with problems at b[1] and b[3], erasing 3 first
            // leaves 1 in place, whereas erasing 1 first would move the old element 3 to index 2.
            for (auto it = reader.Problems().rbegin(); it != reader.Problems().rend(); ++it)
                RemoveProblemMember(data, *it);
        }
        if (!dropped.empty()) *cleaned = j.dump();
    }
    return true;
}

bool RemoteSegmentationService::Validate(const std::string& text, ConfigAdapter<RemoteSettingsRoot>& adapter,
                                         std::string* error) {
    // A refusal is reported through `error` and not logged here, but Build still logs its warnings
    // for members it leaves out.
    return Check(text, adapter, error, nullptr);
}

bool RemoteSegmentationService::Check(const std::string& text, ConfigAdapter<RemoteSettingsRoot>& adapter,
                                      std::string* error, std::string* cleaned) {
    if (!_root) {
        SetError(error, "not initialised");
        return false;
    }
    // The same copies and the same Build as in Apply; they are dropped on return, so the live
    // document stays as it is.
    RemoteConfigs configs = *_root->data->configs;
    AbTest abTest = *_root->data->abTest;
    return Build(text, adapter, configs, abTest, error, false, cleaned);
}

bool RemoteSegmentationService::Apply(const std::string& text, ConfigAdapter<RemoteSettingsRoot>& adapter,
                                      std::string* error, bool strict, std::string* cleaned) {
    if (!_root) {
        SetError(error, "not initialised");
        return false;
    }
    RemoteConfigs configs = *_root->data->configs;
    AbTest abTest = *_root->data->abTest;
    // Returning here is what makes the change all or nothing. The moves below assign into the
    // objects _root already owns, so pointers to the RemoteConfigs stay good while its contents
    // are replaced.
    if (!Build(text, adapter, configs, abTest, error, strict, cleaned)) return false;
    *_root->data->configs = std::move(configs);
    *_root->data->abTest = std::move(abTest);
    return true;
}

bool RemoteSegmentationService::ApplyText(const std::string& text, ConfigAdapter<RemoteSettingsRoot>& adapter,
                                          std::string* error) {
    return ApplyBody(text, adapter, error, nullptr);
}

bool RemoteSegmentationService::ApplyBody(const std::string& text, ConfigAdapter<RemoteSettingsRoot>& adapter,
                                          std::string* error, std::string* cleaned) {
    // A local reason is used so that the log has it even when the caller passed no `error`.
    std::string why;
    if (!Apply(text, adapter, &why, false, cleaned)) {
        save::DataLogError(kCategory, std::string(kTag) + " Configuration rejected: " + why);
        SetError(error, why);
        return false;
    }
    return true;
}

bool RemoteSegmentationService::AcceptFetchedBody(const std::string& body, ConfigAdapter<RemoteSettingsRoot>& adapter,
                                                  bool apply, std::string* error) {
    std::string cleaned;
    if (apply) {
        if (!ApplyBody(body, adapter, error, &cleaned)) return false;
    } else {
        std::string why;
        // With `apply` false the body is just checked and cached, and takes effect when a later
        // Initialize reads the cache. As that read is strict, the members left out here must not
        // reach the file.
        if (!Check(body, adapter, &why, &cleaned)) {
            save::DataLogError(kCategory, std::string(kTag) + " Fetched configuration rejected: " + why);
            SetError(error, why);
            return false;
        }
    }
    // The cache holds what applied: the body without the members that kept their values.
    return WriteCache(cleaned.empty() ? body : cleaned);
}

bool RemoteSegmentationService::WriteCache(const std::string& text) {
    // An empty path means running without a cache, so this returns false without logging an error.
    if (_cacheFile.empty()) return false;
    auto packed = platform::crypto::Gzip(text);
    if (!packed || !platform::files::AtomicWriteFile(_cacheFile, *packed)) {
        save::DataLogError(kCategory, std::string(kTag) + " Could not write " + _cacheFile.string());
        return false;
    }
    return true;
}

std::optional<std::string> RemoteSegmentationService::ReadCache(std::string* error) const {
    if (_cacheFile.empty()) return std::nullopt;
    std::error_code ec;
    const auto size = std::filesystem::file_size(_cacheFile, ec);
    // `ec` must be tested first: for a missing file file_size returns the largest possible value,
    // which would otherwise look like an oversized cache. A file of exactly 4194304 bytes still
    // passes.
    if (!ec && size > kMaxRemoteConfigCacheBytes) {
        SetError(error, "the file holds " + std::to_string(size) + " bytes, more than the " +
                            std::to_string(kMaxRemoteConfigCacheBytes) + " a cache may");
        return std::nullopt;
    }
    auto bytes = platform::files::ReadFile(_cacheFile);
    // A missing or empty file gives nullopt with no error, which Initialize takes as having no
    // cache.
    if (!bytes || bytes->empty()) return std::nullopt;
    // The limit is needed again here because a small gzip file can inflate to far more than its
    // own size.
    auto text = platform::crypto::Gunzip(*bytes, kMaxRemoteConfigCacheBytes);
    if (!text)
        SetError(error,
                 "not a complete gzip stream of at most " + std::to_string(kMaxRemoteConfigCacheBytes) + " bytes");
    return text;
}

bool RemoteSegmentationService::DeleteCache() {
    // With no path there is no cache left to remove, which counts as success.
    if (_cacheFile.empty()) return true;
    return platform::files::DeleteFile(_cacheFile);
}

std::string RemoteSegmentationService::SerializeLive() const {
    if (!_root) return {};
    // Writes compact JSON. The replace handler puts U+FFFD in place of invalid UTF-8, where the
    // default handler would throw and the defaults could not be stored.
    return save::ToJson(*_root).dump(-1, ' ', false, save::Json::error_handler_t::replace);
}

}  // namespace tessaline::app::config
