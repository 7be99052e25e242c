#pragma once
// Stand-in of the ByteBrew analytics SDK: initialisation with the app id and key of its settings ("app_id",
// "sdk_key"; the key is never recorded) and custom events with text parameters. Main thread only.
#include <string>
#include <utility>
#include <vector>

#include "platform/sdk/common/sdk_stand_in.hpp"

namespace tessaline::platform::sdk::byte_brew {

using TextParameters = std::vector<std::pair<std::string, std::string>>;

class ByteBrewSdk : public SdkStandIn {
public:
    explicit ByteBrewSdk(const SdkPaths& paths) : SdkStandIn("byte_brew", paths) {}
    virtual void Initialize() {
        initialized_ = true;
        Record("Initialize", {{"app_id", Setting<std::string>("app_id", "")},
                              {"sdk_key_given", !Setting<std::string>("sdk_key", "").empty()}});
    }
    bool IsInitialized() const { return initialized_; }
    virtual void NewCustomEvent(const std::string& name) { Record("NewCustomEvent", {{"name", name}}); }
    virtual void NewCustomEvent(const std::string& name, const TextParameters& parameters) {
        nlohmann::json list = nlohmann::json::array();
        for (const auto& [k, v] : parameters) list.push_back(nlohmann::json::array({k, v}));
        Record("NewCustomEvent", {{"name", name}, {"parameters", std::move(list)}});
    }

private:
    bool initialized_ = false;
};

}  // namespace tessaline::platform::sdk::byte_brew
