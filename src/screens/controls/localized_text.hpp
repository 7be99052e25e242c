#pragma once
// Text lookups of the screens. The keys are English texts ("Play level {0}"); a key the tables lack (or a
// failed lookup) answers the key itself, so a label never goes blank.
#include <string>

#include "engine/tasks/task.hpp"

namespace tessaline::screens {

engine::tasks::Task<std::string> LocalizedOrKey(std::string key);
// Replaces every "{0}" in text with value.
std::string FormatArg(std::string text, const std::string& value);
inline std::string FormatArg(std::string text, int value) { return FormatArg(std::move(text), std::to_string(value)); }

}  // namespace tessaline::screens

#include "engine/scene/object_ptr.hpp"
#include "engine/ui/text.hpp"

namespace tessaline::screens {
// Looks the key up and puts it, "{0}" filled with value, into the label (when the label still exists). A
// label with a LocalizeStringEvent is bound to the key instead, so it follows later locale changes.
void SetLocalizedLabel(engine::scene::ObjectPtr<engine::ui::Text> label, std::string key, int value);
}  // namespace tessaline::screens
