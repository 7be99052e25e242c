/*
 * Chooses the active locale from a stored code, from the device language or, failing those,
 * English. SetLanguage sends a stored code through ApplyCode; with none stored it matches the
 * device language's English name against the locale names and stores the result. SetDeviceLanguage
 * sends the device's code through ApplyCode as well. Both tasks await the settings' initialisation
 * before they read the locales, whereas GetDeviceLanguage reads them at once, so a direct caller
 * needs the settings initialised first.
 */
#include "app/device/localization_service.hpp"

#include <algorithm>
#include <cctype>

#include "app/utils/string_extensions.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"

namespace tessaline::app::device {
namespace logging = foundation::logging;
using engine::localization::Locale;

namespace {

auto Log() { return logging::LogManager::GetLogger<LocalizationService>(); }

using app::utils::StringExtensions;

}  // namespace

LocalizationService::LocalizationService(std::shared_ptr<platform::storage::IKeyValueStore> store,
                                         std::shared_ptr<engine::localization::LocalizationSettings> settings,
                                         std::shared_ptr<SystemLanguage> systemLanguage)
    : _store(std::move(store)), _settings(std::move(settings)), _systemLanguage(std::move(systemLanguage)) {
    // The default reads the process environment, so the language lookups need no null check.
    if (!_systemLanguage) _systemLanguage = std::make_shared<SystemLanguage>();
}

bool LocalizationService::CurrentLanguageIsRussian() const { return GetCurrentLanguage() == Ru; }

std::string LocalizationService::GetCurrentLanguage() const {
    auto code = _store->GetString(kLocalKey, "");
    return code.empty() ? "en" : code;
}

std::optional<Locale> LocalizationService::FindByCode(const std::string& code) const {
    if (code.empty()) return std::nullopt;
    const auto& locales = _settings->AvailableLocales();
    for (const auto& l : locales)
        if (StringExtensions::ToLowerAscii(l.code) == StringExtensions::ToLowerAscii(code)) return l;
    // A second pass, so an exact code late in the list beats a name match earlier in it.
    for (const auto& l : locales)
        if (StringExtensions::ContainsIgnoringCase(l.displayName, code)) return l;
    return std::nullopt;
}

void LocalizationService::SetEnglishLanguage() {
    if (auto english = FindByCode("en"))
        _settings->SetSelectedLocale(*english);
    else
        logging::LogWarning(Log(), "No English locale among the available locales.");
    // Written even when no English locale was found, so the next SetLanguage starts from "en".
    _store->SetString(kLocalKey, "en");
}

engine::tasks::Task<void> LocalizationService::SetLanguage() {
    co_await _settings->InitializeAsync();
    const auto stored = _store->GetString(kLocalKey, "");
    if (!stored.empty()) {
        co_await ApplyCode(stored);
        co_return;
    }
    // First run: the device language, matched by its English name (the first match wins).
    const auto deviceName = _systemLanguage->EnglishName();
    const auto& locales = _settings->AvailableLocales();
    // The empty name is ruled out because find("") succeeds on every string and would pick the
    // first locale.
    const auto match = std::find_if(locales.begin(), locales.end(), [&](const Locale& l) {
        return !deviceName.empty() && l.displayName.find(deviceName) != std::string::npos;
    });
    if (match == locales.end()) {
        logging::LogInformation(Log(), "No locale for the device language \"{0}\"; English is used.", deviceName);
        SetEnglishLanguage();
        co_return;
    }
    _settings->SetSelectedLocale(*match);
    // Once a non-empty code is stored, later calls take the branch above and no longer ask for the
    // device language.
    _store->SetString(kLocalKey, _settings->SelectedLocale().code);
}

std::string LocalizationService::GetDeviceLanguage() const {
    const auto deviceName = _systemLanguage->EnglishName();
    std::string code = "en";
    if (deviceName.empty()) return code;
    // There is no break, so the last match wins, where SetLanguage takes the first; "en" stays
    // when nothing matches.
    for (const auto& l : _settings->AvailableLocales())
        if (l.displayName.find(deviceName) != std::string::npos) code = l.code;
    return code;
}

engine::tasks::Task<void> LocalizationService::SetDeviceLanguage() {
    co_await _settings->InitializeAsync();
    co_await ApplyCode(GetDeviceLanguage());
}

// The code is taken by value so that the task holds its own copy across the await.
engine::tasks::Task<void> LocalizationService::ApplyCode(std::string code) {
    std::string text;
    if (_settings->HasTable(_settings->DefaultTable()))
        text = co_await _settings->GetLocalizedStringAsync(_settings->DefaultTable(), code);
    // The default table decides what is offered: a code without text there gives English even if a
    // locale matches it. If the table is absent, `text` stays empty, with the same result.
    const auto locale = text.empty() ? std::nullopt : FindByCode(code);
    if (!locale) {
        logging::LogWarning(Log(), "Language \"{0}\" is not offered; English is used.", code);
        SetEnglishLanguage();
        co_return;
    }
    _settings->SetSelectedLocale(*locale);
}

}  // namespace tessaline::app::device
