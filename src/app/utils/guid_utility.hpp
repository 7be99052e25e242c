#pragma once
// The game's copy of the name-based UUID helper: the same operations as the library's.
#include "foundation/utils/guid_utility.hpp"

namespace tessaline::app::utils {

using GuidUtility = foundation::utils::GuidUtility;

}  // namespace tessaline::app::utils
