#pragma once
// Which locale is selected, and the player's choice kept as a code under the key-value entry "Local"
// (empty or absent: nothing chosen yet). The selected locale itself lives in the localisation settings.
// Matching a code to a locale takes the locale whose code equals it (ignoring case) first, and only then the
// first locale whose display name contains it, so "en" never lands on "French" or "Slovenian".
#include <memory>
#include <optional>
#include <string>

#include "app/bootstrap/i_language_startup.hpp"
#include "app/device/system_language.hpp"
#include "engine/di/deps.hpp"
#include "engine/localization/localization_settings.hpp"
#include "engine/tasks/task.hpp"
#include "platform/storage/i_key_value_store.hpp"

namespace tessaline::app::device {

inline constexpr const char* kLocalKey = "Local";

class ILocalizationService {
public:
    virtual ~ILocalizationService() = default;
    virtual bool CurrentLanguageIsRussian() const = 0;
    // The stored "Local" code; "en" when empty.
    virtual std::string GetCurrentLanguage() const = 0;
    virtual void SetEnglishLanguage() = 0;
    // Restores the stored choice, or chooses from the device language on the first run.
    virtual engine::tasks::Task<void> SetLanguage() = 0;
    virtual std::string GetDeviceLanguage() const = 0;
    // Selects the device language's locale without storing it.
    virtual engine::tasks::Task<void> SetDeviceLanguage() = 0;
};

// Also serves the start-up ILanguageStartup port.
class LocalizationService : public ILocalizationService, public bootstrap::ILanguageStartup {
public:
    static constexpr const char* Ru = "ru";

    using Dependencies =
        engine::di::Deps<platform::storage::IKeyValueStore, engine::localization::LocalizationSettings, SystemLanguage>;
    LocalizationService(std::shared_ptr<platform::storage::IKeyValueStore> store,
                        std::shared_ptr<engine::localization::LocalizationSettings> settings,
                        std::shared_ptr<SystemLanguage> systemLanguage);

    bool CurrentLanguageIsRussian() const override;
    std::string GetCurrentLanguage() const override;
    void SetEnglishLanguage() override;
    engine::tasks::Task<void> SetLanguage() override;
    std::string GetDeviceLanguage() const override;
    engine::tasks::Task<void> SetDeviceLanguage() override;

private:
    // Applies a code: selects its locale when the default table has a non-empty text under it, else English.
    engine::tasks::Task<void> ApplyCode(std::string code);
    std::optional<engine::localization::Locale> FindByCode(const std::string& code) const;

    std::shared_ptr<platform::storage::IKeyValueStore> _store;
    std::shared_ptr<engine::localization::LocalizationSettings> _settings;
    std::shared_ptr<SystemLanguage> _systemLanguage;
};

}  // namespace tessaline::app::device
