#include "engine/localization/localization_settings.hpp"

#include <spdlog/spdlog.h>

#include <fstream>
#include <iterator>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/core/exceptions.hpp"
#include "engine/tasks/scheduler.hpp"

namespace tessaline::engine::localization {
namespace fs = std::filesystem;
namespace {

LocalizationSettings* g_instance = nullptr;

std::optional<nlohmann::json> ReadJson(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded()) return std::nullopt;
    return json;
}

bool IsPlainName(const std::string& s) {
    if (s.empty() || s.size() > 64) return false;
    for (unsigned char c : s) {
        if (!(std::isalnum(c) || c == '-' || c == '_')) return false;
    }
    return true;
}

tasks::Task<void> RunNextFrame(std::weak_ptr<std::function<void()>> load) {
    try {
        co_await tasks::NextFrame();
    } catch (...) {
    }
    if (auto fn = load.lock()) (*fn)();
}

}  // namespace

LocalizationSettings::LocalizationSettings(fs::path folder) : folder_(std::move(folder)) {
    selected_ = Locale{fallback_, ""};
}

LocalizationSettings::~LocalizationSettings() {
    if (g_instance == this) g_instance = nullptr;
}

tasks::Task<void> LocalizationSettings::InitializeAsync() {
    if (!started_) {
        started_ = true;
        readyTask_ = ready_.GetTask();
        if (tasks::Scheduler::Current()) {
            // The hook dies with this object, so a late frame never touches a destroyed one.
            loadHook_ = std::make_shared<std::function<void()>>([this] { Load(); });
            RunNextFrame(loadHook_).Forget();
        } else {
            Load();
        }
    }
    return readyTask_;
}

void LocalizationSettings::Load() {
    if (initialized_) return;
    const auto list = ReadJson(folder_ / "locales.json");
    if (!list || !list->is_object()) {
        spdlog::error("Localization: {} is missing or malformed; no locales",
                      (folder_ / "locales.json").string());
    } else {
        if (auto t = list->find("defaultTable");
            t != list->end() && t->is_string() && IsPlainName(t->get<std::string>()))
            defaultTable_ = t->get<std::string>();
        if (auto f = list->find("fallback");
            f != list->end() && f->is_string() && IsPlainName(f->get<std::string>()))
            fallback_ = f->get<std::string>();
        if (auto l = list->find("locales"); l != list->end() && l->is_array()) {
            for (const auto& entry : *l) {
                if (!entry.is_object() || !entry.contains("code") || !entry["code"].is_string()) continue;
                Locale locale{entry["code"].get<std::string>(), entry.value("name", std::string())};
                if (!IsPlainName(locale.code) || GetLocale(locale.code)) {
                    spdlog::warn("Localization: locale code \"{}\" skipped (invalid or repeated)",
                                 locale.code);
                    continue;
                }
                locales_.push_back(std::move(locale));
            }
        }
    }
    for (const auto& locale : locales_) {
        const fs::path dir = folder_ / locale.code;
        std::error_code ec;
        if (!fs::is_directory(dir, ec)) continue;
        for (const auto& file : fs::directory_iterator(dir, ec)) {
            if (!file.is_regular_file(ec) || file.path().extension() != ".json") continue;
            const std::string table = file.path().stem().string();
            auto& entries = tables_[locale.code][table];
            tableNames_[table] = true;
            const auto json = ReadJson(file.path());
            if (!json || !json->is_object()) {
                spdlog::error("Localization: table {} is malformed and reads as empty", file.path().string());
                continue;
            }
            for (const auto& [key, value] : json->items()) {
                if (value.is_string()) {
                    entries[key] = value.get<std::string>();
                } else {
                    spdlog::warn("Localization: {} key \"{}\" is not a text; skipped", file.path().string(),
                                 key);
                }
            }
        }
    }
    if (auto found = GetLocale(selected_.code)) {
        selected_ = *found;
    } else if (auto fb = GetLocale(fallback_)) {
        selected_ = *fb;
    } else if (!locales_.empty()) {
        selected_ = locales_.front();
    }
    initialized_ = true;
    ready_.TrySetResult();
}

std::optional<Locale> LocalizationSettings::GetLocale(const std::string& code) const {
    for (const auto& l : locales_) {
        if (l.code == code) return l;
    }
    return std::nullopt;
}

void LocalizationSettings::SetSelectedLocale(const Locale& locale) {
    const auto found = GetLocale(locale.code);
    if (!found) {
        spdlog::warn("Localization: unknown locale \"{}\" not selected", locale.code);
        return;
    }
    if (selected_.code == found->code && selected_.displayName == found->displayName) return;
    selected_ = *found;
    const Locale snapshot = selected_;
    selectedLocaleChanged_.Invoke(snapshot);
}

tasks::Task<std::string> LocalizationSettings::GetLocalizedStringAsync(std::string table, std::string key,
                                                                       std::optional<Locale> locale) {
    co_await InitializeAsync();
    co_return GetLocalizedString(table, key, locale);
}

std::string LocalizationSettings::GetLocalizedString(const std::string& table, const std::string& key,
                                                     const std::optional<Locale>& locale) const {
    if (!initialized_) throw InvalidOperationException("Localization is not initialised yet");
    if (!HasTable(table)) throw KeyNotFoundException("The string table \"" + table + "\" does not exist");
    const std::string& code = locale ? locale->code : selected_.code;
    for (const std::string* c : {&code, &fallback_}) {
        const auto loc = tables_.find(*c);
        if (loc == tables_.end()) continue;
        const auto tab = loc->second.find(table);
        if (tab == loc->second.end()) continue;
        const auto entry = tab->second.find(key);
        if (entry != tab->second.end() && !entry->second.empty()) return entry->second;
    }
    return "";
}

LocalizationSettings* LocalizationSettings::Instance() {
    return g_instance;
}
void LocalizationSettings::SetInstance(LocalizationSettings* settings) {
    g_instance = settings;
}

}  // namespace tessaline::engine::localization
