#pragma once
// What start-up asks of services that other parts of the app are building (the language service, haptics
// and built-in object templates), as small contracts with least forms. The composition root
// binds the least forms until the real services adapt to these.
#include <memory>
#include <string>

#include "engine/di/deps.hpp"
#include "engine/tasks/task.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"
#include "platform/sdk/haptics/haptics_sdk.hpp"
#include "platform/storage/i_key_value_store.hpp"

namespace tessaline::app::bootstrap {

// The language for this launch.
class ILanguageStartup {
public:
    virtual ~ILanguageStartup() = default;
    virtual engine::tasks::Task<void> SetLanguage() = 0;
    virtual std::string GetCurrentLanguage() const = 0;
};

// Least form: the code stored under "Local", else "en".
class LeastLanguageStartup : public ILanguageStartup {
public:
    using Dependencies = engine::di::Deps<platform::storage::IKeyValueStore>;
    explicit LeastLanguageStartup(std::shared_ptr<platform::storage::IKeyValueStore> store)
        : _store(std::move(store)) {}
    engine::tasks::Task<void> SetLanguage() override {
        _language = _store->GetString("Local", "en");
        if (_language.empty()) _language = "en";
        co_return;
    }
    std::string GetCurrentLanguage() const override { return _language; }

private:
    std::shared_ptr<platform::storage::IKeyValueStore> _store;
    std::string _language = "en";
};

class IHapticStartup {
public:
    virtual ~IHapticStartup() = default;
    virtual void Initialize() = 0;
};

// Least form over the haptics stand-in.
class LeastHapticStartup : public IHapticStartup {
public:
    using Dependencies = engine::di::Deps<platform::sdk::haptics::HapticsSdk>;
    explicit LeastHapticStartup(std::shared_ptr<platform::sdk::haptics::HapticsSdk> sdk) : _sdk(std::move(sdk)) {}
    void Initialize() override { _sdk->Initialize(); }

private:
    std::shared_ptr<platform::sdk::haptics::HapticsSdk> _sdk;
};

// Built-in object templates ("CustomIAPListener", "Game"), instantiated with their components injected.
class IObjectTemplates {
public:
    virtual ~IObjectTemplates() = default;
    virtual void Instantiate(const std::string& resourcePath) = 0;
};

// Least form: no templates; the request is logged as not carried out.
class LeastObjectTemplates : public IObjectTemplates {
public:
    void Instantiate(const std::string& resourcePath) override {
        foundation::logging::LogWarning(foundation::logging::LogManager::GetLogger("ObjectTemplates"),
                                        "No built-in template {0} in this game; nothing was instantiated",
                                        resourcePath);
    }
};

}  // namespace tessaline::app::bootstrap
