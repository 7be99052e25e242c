/*
 * Loads the locale list and the string tables from JSON files, then answers text lookups from
 * memory. InitializeAsync starts the reading, on a worker thread when a scheduler is current, and
 * Load later moves the result into the members and completes ready_. The readers are static and
 * fill a separate Files value, so the worker shares no state with the object; problems they find
 * travel in that value and are logged by Load. The synchronous lookup requires a finished
 * initialisation, while the asynchronous one waits for it first.
 */
#include "engine/localization/localization_settings.hpp"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <system_error>

#include <fstream>
#include <iterator>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/core/bounded_json.hpp"
#include "engine/core/exceptions.hpp"
#include "engine/tasks/scheduler.hpp"

namespace tessaline::engine::localization {
namespace fs = std::filesystem;
namespace {

// Not owned: SetInstance stores the pointer, and the destructor of the object it points to resets
// it.
LocalizationSettings* g_instance = nullptr;

// A file that cannot be opened and one that does not parse both give nullopt, so callers report
// the two cases alike.
std::optional<nlohmann::json> ReadJson(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto json = ParseJson(text);
    if (json.is_discarded()) return std::nullopt;
    return json;
}

// Accepts 1 to 64 ASCII letters, digits, '-' or '_' in the default C locale. ReadTables uses
// locale codes as directory names, so a code such as "../x" must fail here. The loop variable is
// unsigned because isalnum is undefined for negative char values.
bool IsPlainName(const std::string& s) {
    if (s.empty() || s.size() > 64) return false;
    for (unsigned char c : s) {
        if (!(std::isalnum(c) || c == '-' || c == '_')) return false;
    }
    return true;
}

// The weak pointer is taken by value, so it lives in the coroutine while it is suspended without
// keeping the hook alive. An exception from the frame wait is swallowed and the load still runs;
// otherwise those waiting for the initialisation would never be resumed.
tasks::Task<void> RunNextFrame(std::weak_ptr<std::function<void()>> load) {
    try {
        co_await tasks::NextFrame();
    } catch (...) {
    }
    if (auto fn = load.lock()) (*fn)();
}

}  // namespace

LocalizationSettings::LocalizationSettings(fs::path folder) : folder_(std::move(folder)) {
    // A provisional selection with no display name, so SelectedLocale has a code to give before
    // Load has run.
    selected_ = Locale{fallback_, ""};
}

LocalizationSettings::~LocalizationSettings() {
    // Another object may have been registered since; destroying this one must not unregister it.
    // After this body, the destructor of reading_ waits for a worker that is still running,
    // because the future comes from std::async.
    if (g_instance == this) g_instance = nullptr;
}

tasks::Task<void> LocalizationSettings::InitializeAsync() {
    if (!started_) {
        // Set before any work starts, so a repeated call skips the block and gets the stored
        // readyTask_.
        started_ = true;
        readyTask_ = ready_.GetTask();
        if (tasks::Scheduler::Current()) {
            // The files are read on a worker while this frame goes on; the next frame takes what was read
            // (waiting for the rest, if any). Without a thread they are read then.
            try {
                // The folder is copied into the lambda, so the worker does not read a member of
                // this object.
                reading_ = std::async(std::launch::async, [folder = folder_] { return ReadFiles(folder); });
            } catch (const std::system_error&) {
            }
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
    // Blocks until the worker has finished. The future is invalid when no scheduler was current or
    // the thread could not be started, and then the files are read right here.
    Files files = reading_.valid() ? reading_.get() : ReadFiles(folder_);
    for (const auto& [error, text] : files.problems) {
        if (error)
            spdlog::error("Localization: {}", text);
        else
            spdlog::warn("Localization: {}", text);
    }
    locales_ = std::move(files.locales);
    defaultTable_ = std::move(files.defaultTable);
    fallback_ = std::move(files.fallback);
    tables_ = std::move(files.tables);
    tableNames_ = std::move(files.tableNames);
    if (auto found = GetLocale(selected_.code)) {
        selected_ = *found;
    } else if (auto fb = GetLocale(fallback_)) {
        selected_ = *fb;
    } else if (!locales_.empty()) {
        selected_ = locales_.front();
    }
    // Set before the result is published, so a waiter resumed by it can call GetLocalizedString
    // without hitting the exception for an unfinished initialisation.
    initialized_ = true;
    ready_.TrySetResult();
}

// Whatever the files hold, the reading completes (start-up waits for it): what was read so far is kept.
LocalizationSettings::Files LocalizationSettings::ReadFiles(const fs::path& folder) {
    Files files;
    try {
        // The locales come first because ReadTables walks files.locales. Both fill the same object
        // by reference, so what was read before an exception survives it.
        ReadLocales(folder, files);
        ReadTables(folder, files);
    } catch (const std::exception& e) {
        files.problems.emplace_back(
            true, fmt::format("reading {} failed ({}); the texts read so far are used", folder.string(), e.what()));
    }
    return files;
}

void LocalizationSettings::ReadLocales(const fs::path& folder, Files& files) {
    const fs::path file = folder / "locales.json";
    const std::string name = file.string();
    const auto list = ReadJson(file);
    auto error = [&files](std::string text) { files.problems.emplace_back(true, std::move(text)); };
    auto warn = [&files](std::string text) { files.problems.emplace_back(false, std::move(text)); };
    if (!list || !list->is_object()) {
        error(fmt::format("{} is missing or malformed; no locales", name));
        return;
    }
    // An optional plain-name text member; anything else is reported and the default kept.
    const auto plainText = [&](const char* member, std::string& out) {
        const auto it = list->find(member);
        if (it == list->end()) return;
        if (it->is_string() && IsPlainName(it->get<std::string>())) {
            out = it->get<std::string>();
            return;
        }
        // At this point out still holds its default, so the warning names the value that stays in
        // use.
        warn(fmt::format("{} member \"{}\" is {}, not a plain name; \"{}\" is used", name, member,
                         it->is_string() ? "\"" + it->get<std::string>() + "\"" : std::string(it->type_name()), out));
    };
    plainText("defaultTable", files.defaultTable);
    plainText("fallback", files.fallback);
    const auto l = list->find("locales");
    if (l == list->end() || !l->is_array()) {
        error(fmt::format("{} has no \"locales\" array; no locales", name));
        return;
    }
    for (std::size_t i = 0; i < l->size(); ++i) {
        const auto& entry = (*l)[i];
        const auto skip = [&](const std::string& why) {
            warn(fmt::format("{} locales[{}] skipped: {}", name, i, why));
        };
        if (!entry.is_object()) {
            skip(std::string("it is ") + entry.type_name() + ", not an object");
            continue;
        }
        const auto code = entry.find("code");
        if (code == entry.end() || !code->is_string()) {
            skip(code == entry.end() ? "no member \"code\""
                                     : std::string("member \"code\" is ") + code->type_name() + ", not a text");
            continue;
        }
        Locale locale{code->get<std::string>(), ""};
        // A missing name is accepted and leaves the display name empty; a name of the wrong type
        // drops the whole entry.
        if (const auto n = entry.find("name"); n != entry.end()) {
            if (!n->is_string()) {
                skip(std::string("member \"name\" is ") + n->type_name() + ", not a text");
                continue;
            }
            locale.displayName = n->get<std::string>();
        }
        // The first accepted entry with a code wins: a second "en" is skipped, even if its name
        // differs.
        const bool repeated = std::any_of(files.locales.begin(), files.locales.end(),
                                          [&](const Locale& known) { return known.code == locale.code; });
        if (!IsPlainName(locale.code) || repeated) {
            skip("code \"" + locale.code + "\" is invalid or repeated");
            continue;
        }
        files.locales.push_back(std::move(locale));
    }
}

void LocalizationSettings::ReadTables(const fs::path& folder, Files& files) {
    for (const auto& locale : files.locales) {
        const fs::path dir = folder / locale.code;
        std::error_code ec;
        // A listed locale without a folder is no problem to report; its lookups go on to the
        // fallback locale.
        if (!fs::is_directory(dir, ec)) continue;
        // With the error code, a folder that cannot be opened gives an empty loop. Stepping to the
        // next file can still throw, which ReadFiles catches.
        for (const auto& file : fs::directory_iterator(dir, ec)) {
            if (!file.is_regular_file(ec) || file.path().extension() != ".json") continue;
            const std::string table = file.path().stem().string();
            // The table is registered before its file is parsed. A broken Menu.json thus still
            // counts as a table, and lookups in it find no text for this locale instead of
            // throwing KeyNotFoundException.
            auto& entries = files.tables[locale.code][table];
            // Shared by all locales: a table found under one code passes HasTable whichever locale
            // is asked for.
            files.tableNames[table] = true;
            const auto json = ReadJson(file.path());
            if (!json || !json->is_object()) {
                files.problems.emplace_back(
                    true, fmt::format("table {} is malformed and reads as empty", file.path().string()));
                continue;
            }
            for (const auto& [key, value] : json->items()) {
                if (value.is_string()) {
                    entries[key] = value.get<std::string>();
                } else {
                    files.problems.emplace_back(
                        false, fmt::format("{} key \"{}\" is not a text; skipped", file.path().string(), key));
                }
            }
        }
    }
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
    // Both fields are compared because Locale's own == looks at the code alone.
    if (selected_.code == found->code && selected_.displayName == found->displayName) return;
    selected_ = *found;
    // Listeners get a copy, so one that selects another locale does not change the value the
    // others are being given.
    const Locale snapshot = selected_;
    selectedLocaleChanged_.Invoke(snapshot);
}

// Parameters are taken by value because the coroutine may stay suspended after the caller's
// arguments are gone. With no locale given, the one selected when the wait ends is used.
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
    // An empty text counts as missing: if "ru" has "play" as "" and the fallback "en" has "Play",
    // the result is "Play". A locale code that is not loaded is no error either, as the search
    // moves on to the fallback. When both codes are equal, the second round merely repeats the
    // first.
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

LocalizationSettings* LocalizationSettings::Instance() { return g_instance; }
void LocalizationSettings::SetInstance(LocalizationSettings* settings) { g_instance = settings; }

}  // namespace tessaline::engine::localization
