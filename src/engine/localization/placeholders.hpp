#pragma once
// Fills "{0}", "{1}", ... in a looked-up text. Only "{<index>}" with an index below args.size() is replaced;
// every other brace is kept as written, so texts never fail to format.
#include <string>
#include <string_view>
#include <vector>

namespace tessaline::engine::localization {

std::string FillPlaceholders(std::string_view text, const std::vector<std::string>& args);

}  // namespace tessaline::engine::localization
