#include "app/config/remote_segmentation_service.hpp"

#include "app/save/data_log.hpp"
#include "engine/core/exceptions.hpp"
#include "platform/crypto/compression.hpp"
#include "platform/files/file_io.hpp"

namespace tessaline::app::config {

namespace {
constexpr const char* kTag = "[RemoteSegmentationService]";
constexpr const char* kCategory = "RemoteSegmentationService";

void SetError(std::string* error, const std::string& message) {
    if (error) *error = message;
}

std::string JoinProblems(const save::JsonReader& r) {
    std::string s;
    for (const auto& p : r.Problems()) s += (s.empty() ? "" : "; ") + p;
    return s;
}
}  // namespace

std::shared_ptr<RemoteConfigs> ReadDefaultRemoteConfigs(const std::string& assetText, std::string* error) {
    save::Json j = save::Json::parse(assetText, nullptr, false);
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
    if (!defaults->data->abTest) defaults->data->abTest = std::make_shared<AbTest>();
    adapter.AdaptConfig(*defaults);
    _root = std::move(defaults);

    // From here on nothing escapes: a cache that cannot be used for any reason (damage, the size cap, memory,
    // a parse or adapter error) is logged and deleted, and the defaults stay live.
    std::string problem;
    try {
        std::string cacheError;
        std::optional<std::string> cached = ReadCache(&cacheError);
        if (!cacheError.empty()) {
            problem = "The cached configuration is unreadable (" + cacheError + ")";
        } else if (cached && !cached->empty()) {
            std::string error;
            if (Apply(*cached, adapter, &error)) return;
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
        if (!DeleteCache())
            save::DataLogError(kCategory, std::string(kTag) + " Could not delete " + _cacheFile.string());
    }
    try {
        WriteCache(SerializeLive());
    } catch (const std::exception& e) {
        save::DataLogError(kCategory, std::string(kTag) + " Could not store the defaults as the cache (" +
                                          engine::DescribeException(e) + ")");
    }
}

bool RemoteSegmentationService::Build(const std::string& text, ConfigAdapter<RemoteSettingsRoot>& adapter,
                                      RemoteConfigs& configs, AbTest& abTest, std::string* error) {
    save::Json j = save::Json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        SetError(error, "the text is not JSON");
        return false;
    }
    if (!j.is_object()) {
        SetError(error, "the text is not a JSON object");
        return false;
    }
    save::JsonReader reader;
    if (auto data = j.find("data"); data != j.end()) {
        if (!data->is_object()) {
            SetError(error, data->is_null() ? "Data is null" : "\"data\" is not an object");
            return false;
        }
        if (auto c = data->find("configs"); c != data->end()) {
            if (!c->is_object()) {
                SetError(error, c->is_null() ? "RemoteConfigs is null" : "\"configs\" is not an object");
                return false;
            }
            save::JsonReader::Scope scope(reader, "configs");
            save::FillFromJson(*c, configs, reader);
        }
        if (auto ab = data->find("abTest"); ab != data->end() && !ab->is_null()) {
            save::JsonReader::Scope scope(reader, "abTest");
            save::FillFromJson(*ab, abTest, reader);
        }
    }
    if (!reader.Ok()) {
        SetError(error, JoinProblems(reader));
        return false;
    }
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
    return true;
}

bool RemoteSegmentationService::Validate(const std::string& text, ConfigAdapter<RemoteSettingsRoot>& adapter,
                                         std::string* error) {
    if (!_root) {
        SetError(error, "not initialised");
        return false;
    }
    RemoteConfigs configs = *_root->data->configs;
    AbTest abTest = *_root->data->abTest;
    return Build(text, adapter, configs, abTest, error);
}

bool RemoteSegmentationService::Apply(const std::string& text, ConfigAdapter<RemoteSettingsRoot>& adapter,
                                      std::string* error) {
    if (!_root) {
        SetError(error, "not initialised");
        return false;
    }
    RemoteConfigs configs = *_root->data->configs;
    AbTest abTest = *_root->data->abTest;
    if (!Build(text, adapter, configs, abTest, error)) return false;
    *_root->data->configs = std::move(configs);
    *_root->data->abTest = std::move(abTest);
    return true;
}

bool RemoteSegmentationService::ApplyText(const std::string& text, ConfigAdapter<RemoteSettingsRoot>& adapter,
                                          std::string* error) {
    std::string why;
    if (!Apply(text, adapter, &why)) {
        save::DataLogError(kCategory, std::string(kTag) + " Configuration rejected: " + why);
        SetError(error, why);
        return false;
    }
    return true;
}

bool RemoteSegmentationService::AcceptFetchedBody(const std::string& body, ConfigAdapter<RemoteSettingsRoot>& adapter,
                                                  bool apply, std::string* error) {
    if (apply) {
        if (!ApplyText(body, adapter, error)) return false;
    } else {
        std::string why;
        if (!Validate(body, adapter, &why)) {
            save::DataLogError(kCategory, std::string(kTag) + " Fetched configuration rejected: " + why);
            SetError(error, why);
            return false;
        }
    }
    return WriteCache(body);
}

bool RemoteSegmentationService::WriteCache(const std::string& text) {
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
    if (!ec && size > kMaxRemoteConfigCacheBytes) {
        SetError(error, "the file holds " + std::to_string(size) + " bytes, more than the " +
                            std::to_string(kMaxRemoteConfigCacheBytes) + " a cache may");
        return std::nullopt;
    }
    auto bytes = platform::files::ReadFile(_cacheFile);
    if (!bytes || bytes->empty()) return std::nullopt;
    auto text = platform::crypto::Gunzip(*bytes, kMaxRemoteConfigCacheBytes);
    if (!text)
        SetError(error,
                 "not a complete gzip stream of at most " + std::to_string(kMaxRemoteConfigCacheBytes) + " bytes");
    return text;
}

bool RemoteSegmentationService::DeleteCache() {
    if (_cacheFile.empty()) return true;
    return platform::files::DeleteFile(_cacheFile);
}

std::string RemoteSegmentationService::SerializeLive() const {
    if (!_root) return {};
    return save::ToJson(*_root).dump(-1, ' ', false, save::Json::error_handler_t::replace);
}

}  // namespace tessaline::app::config
