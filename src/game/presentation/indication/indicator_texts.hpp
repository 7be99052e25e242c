#pragma once
// Text helpers shared by the indicators: culture-independent lower case and the localised category name.
#include <string>

#include "engine/tasks/task.hpp"

namespace tessaline::game::presentation::indication {

// ASCII letters lowered, everything else unchanged (never the process locale).
std::string ToLowerInvariant(std::string text);

// The default table's text for a category id: the id without its trailing number, lower-cased, is the key.
engine::tasks::Task<std::string> LocalizedCategoryName(std::string category);

}  // namespace tessaline::game::presentation::indication
