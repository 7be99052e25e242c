#pragma once
// Text lookups of the notifications: a key in the default string table, then in the tables the content keeps the
// word texts ("WordDatabase") and the event texts ("GameData") in; "" when none has it. Completes at once once
// the tables are loaded. Main thread.
#include <string>
#include <string_view>

#include "engine/tasks/task.hpp"

namespace tessaline::features::events::notifications {

engine::tasks::Task<std::string> LookupText(std::string key);

// Every "{n}" of `text` replaced by `value`, without scanning the inserted text again.
std::string ReplaceToken(std::string_view text, std::string_view token, std::string_view value);

}  // namespace tessaline::features::events::notifications
