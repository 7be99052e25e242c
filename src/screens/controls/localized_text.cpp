/*
 * Turns a key into display text and puts it, with a number filled in, into a label.
 * SetLocalizedLabel has two routes: a label with a LocalizeStringEvent is handed the key and
 * number and refreshes itself from then on, while another label gets a single lookup.
 */
#include "screens/controls/localized_text.hpp"

#include "screens/controls/localize_string_event.hpp"

#include "engine/scene/scene_object.hpp"
#include "foundation/localization/localization_entry_extensions.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"

namespace tessaline::screens {

// The key comes by value because it is used again after the co_await, when a caller's string could
// be gone.
engine::tasks::Task<std::string> LocalizedOrKey(std::string key) {
    std::string text;
    try {
        text = co_await foundation::localization::LocalizationEntryExtensions::GetLocalizedString(key);
    } catch (const std::exception& e) {
        foundation::logging::LogWarning(foundation::logging::LogManager::GetLogger("ScreenTexts"),
                                        "Lookup of \"{0}\" failed: {1}", key, e.what());
    }
    co_return text.empty() ? key : text;
}

std::string FormatArg(std::string text, const std::string& value) {
    static const std::string token = "{0}";
    // The search goes on behind the inserted value, so a value containing "{0}" is not expanded
    // again and cannot loop forever. In "Level {0}" with "12" the token is at 6 and the search
    // resumes at 8.
    for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + value.size()))
        text.replace(at, token.size(), value);
    return text;
}

}  // namespace tessaline::screens

namespace tessaline::screens {

void SetLocalizedLabel(engine::scene::ObjectPtr<engine::ui::Text> label, std::string key, int value) {
    // A label that follows the locale keeps the entry and shows it again at each change.
    if (auto* text = label.Get())
        if (auto* event = text->GetSceneObject().GetComponent<LocalizeStringEvent>()) {
            event->SetArgument(std::to_string(value));
            // SetArgument has already refreshed with the old entry; this second refresh supersedes
            // it with both new values. The table is passed back because leaving it out would reset
            // it to the default.
            event->SetEntry(std::move(key), event->table);
            return;
        }
    [](engine::scene::ObjectPtr<engine::ui::Text> target, std::string k, int v) -> engine::tasks::Task<void> {
        std::string text = co_await LocalizedOrKey(std::move(k));
        if (auto* t = target.Get()) t->SetText(FormatArg(std::move(text), v));
    }(std::move(label), std::move(key), value)
                                                                                       .Forget();
}

}  // namespace tessaline::screens
