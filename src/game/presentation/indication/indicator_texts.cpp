/*
 * Turns category ids into the lower-case keys under which their localised names are looked up.
 */
#include "game/presentation/indication/indicator_texts.hpp"

#include <algorithm>

#include "app/utils/string_extensions.hpp"
#include "foundation/localization/localization_entry_extensions.hpp"

namespace tessaline::game::presentation::indication {

std::string ToLowerInvariant(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
        // Bytes from 0x80 up pass through, so multi-byte UTF-8 letters stay intact.
        return c < 0x80 ? static_cast<char>(std::tolower(c)) : static_cast<char>(c);
    });
    return text;
}

engine::tasks::Task<std::string> LocalizedCategoryName(std::string category) {
    // "Animals3" gives the key "animals". The key is a coroutine local, so it outlives the awaited
    // lookup.
    const std::string key = ToLowerInvariant(app::utils::StringExtensions::WithoutNumbersAtTheEnd(category));
    co_return co_await foundation::localization::LocalizationEntryExtensions::GetLocalizedString(key);
}

}  // namespace tessaline::game::presentation::indication
