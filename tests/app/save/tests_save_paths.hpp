#pragma once

#include <filesystem>

namespace tessaline::app::save {

inline std::filesystem::path GoldenDir() {
    return std::filesystem::path(TESSALINE_SOURCE_DIR) / "tests/app/save/golden";
}

}  // namespace tessaline::app::save
