/*
 * Builds the golden folder's path from TESSALINE_SOURCE_DIR, not from the working directory.
 */
#pragma once

#include <filesystem>
#include "tessaline_source_dir.hpp"

namespace tessaline::app::save {

inline std::filesystem::path GoldenDir() {
    return std::filesystem::path(TESSALINE_SOURCE_DIR) / "tests/app/save/golden";
}

}  // namespace tessaline::app::save
