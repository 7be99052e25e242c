#pragma once
// A fresh folder under the system temp folder, removed with its content on destruction.
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace tessaline::platform::testing {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tessaline-platform-XXXXXX").string();
        if (char* made = ::mkdtemp(pattern.data())) _path = made;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return _path; }
    std::filesystem::path operator/(const std::string& name) const { return _path / name; }

private:
    std::filesystem::path _path;
};

}  // namespace tessaline::platform::testing
