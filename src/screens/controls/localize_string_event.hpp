#pragma once
// A localised label: the Text on the same object shows the entry `key` of the table `table` (the default
// table when none is authored) in the selected locale, and shows it again whenever the selected locale
// changes. Authored: {"key": "...", "table": "..."}; without a key the label's authored text is the key (the
// game's keys are English texts). A missing entry leaves the key's own text. With an argument set, every
// "{0}" of the text is replaced by it. Main thread only.
#include <memory>
#include <optional>
#include <string>

#include "engine/scene/component.hpp"
#include "engine/signals/subscription.hpp"

namespace tessaline::screens {

class LocalizeStringEvent final : public engine::scene::Component {
public:
    std::string key;
    std::string table;
    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

    // Binds the label to another entry and shows it.
    void SetEntry(std::string newKey, std::string newTable = {});
    // Fills "{0}" of the entry from now on (and shows it again).
    void SetArgument(std::string value);
    void RefreshString();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    std::optional<std::string> _argument;
    // Counts the lookups: only the latest one writes the label.
    std::shared_ptr<int> _generation = std::make_shared<int>(0);
    std::optional<engine::signals::Subscription> _localeChanged;
};

}  // namespace tessaline::screens
