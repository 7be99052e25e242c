#pragma once
// String tables per locale: <folder>/locales.json lists the locales, <folder>/<code>/<table>.json holds
// key -> text for one table of one locale.
//   locales.json: {"defaultTable": "Strings", "fallback": "en",
//                  "locales": [{"code": "en", "name": "English"}, ...]}
// Initialisation reads the list and every table of the listed locales, at the task phase of the frame after
// it was started (at once when no frame loop runs). Lookups issued before that complete once it is done.
// Lookup order: the asked locale, then the fallback locale. A key found in neither (or only with an empty
// text) gives "". A table that no locale has is an error (KeyNotFoundException). Malformed files are logged
// and read as empty; non-text values are skipped, and a locale entry with a member of the wrong type is skipped
// with a warning naming the file and the member. The initialisation always completes. Locale codes and table names are matched against what was
// indexed, never joined into a path from outside text. Main thread only.
#include <filesystem>
#include <future>
#include <utility>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/localization/locale.hpp"
#include "engine/signals/event.hpp"
#include "engine/tasks/task.hpp"
#include "engine/tasks/task_completion_source.hpp"

namespace tessaline::engine::localization {

class LocalizationSettings {
public:
    explicit LocalizationSettings(std::filesystem::path folder);
    ~LocalizationSettings();
    LocalizationSettings(const LocalizationSettings&) = delete;
    LocalizationSettings& operator=(const LocalizationSettings&) = delete;

    // Starts the initialisation (once); later calls return the same operation.
    tasks::Task<void> InitializeAsync();
    // The initialisation operation; starts it when it has not been started.
    tasks::Task<void> InitializationOperation() { return InitializeAsync(); }
    bool IsInitialized() const { return initialized_; }

    // After initialisation: the listed locales, in file order.
    const std::vector<Locale>& AvailableLocales() const { return locales_; }
    std::optional<Locale> GetLocale(const std::string& code) const;

    // The fallback locale until another is selected.
    const Locale& SelectedLocale() const { return selected_; }
    // Selects one of the available locales (an unknown one is ignored with a warning) and fires the
    // change notice when it differs from the current one.
    void SetSelectedLocale(const Locale& locale);
    signals::Subscription SubscribeSelectedLocaleChanged(std::function<void(const Locale&)> handler) {
        return selectedLocaleChanged_.Subscribe(std::move(handler));
    }

    const std::string& DefaultTable() const { return defaultTable_; }
    const std::string& FallbackCode() const { return fallback_; }
    bool HasTable(const std::string& table) const { return tableNames_.count(table) > 0; }

    // Text of (table, key) in `locale` (the selected one when absent) with the fallback; see above.
    tasks::Task<std::string> GetLocalizedStringAsync(std::string table, std::string key,
                                                     std::optional<Locale> locale = std::nullopt);
    // The same lookup, synchronous; only after initialisation (throws InvalidOperationException before).
    std::string GetLocalizedString(const std::string& table, const std::string& key,
                                   const std::optional<Locale>& locale = std::nullopt) const;

    // The settings the static lookups use (set by the composition root); null when none.
    static LocalizationSettings* Instance();
    static void SetInstance(LocalizationSettings* settings);

private:
    // What the files hold, read apart from the object (on a worker thread while a frame loop runs).
    struct Files {
        std::vector<Locale> locales;
        std::string defaultTable = "Strings";
        std::string fallback = "en";
        std::map<std::string, std::map<std::string, std::map<std::string, std::string>>> tables;
        std::map<std::string, bool> tableNames;
        std::vector<std::pair<bool, std::string>> problems;  // (an error, else a warning), logged by Load
    };
    static Files ReadFiles(const std::filesystem::path& folder);
    static void ReadLocales(const std::filesystem::path& folder, Files& files);
    static void ReadTables(const std::filesystem::path& folder, Files& files);
    void Load();

    std::filesystem::path folder_;
    std::future<Files> reading_;
    bool started_ = false;
    bool initialized_ = false;
    tasks::TaskCompletionSource<void> ready_;
    tasks::Task<void> readyTask_;
    std::shared_ptr<std::function<void()>> loadHook_;
    std::vector<Locale> locales_;
    Locale selected_;
    std::string defaultTable_ = "Strings";
    std::string fallback_ = "en";
    // locale code -> table -> key -> text
    std::map<std::string, std::map<std::string, std::map<std::string, std::string>>> tables_;
    std::map<std::string, bool> tableNames_;
    signals::Event<const Locale&> selectedLocaleChanged_;
};

}  // namespace tessaline::engine::localization
