#pragma once
// A throw-away content folder: write files, then build a catalog over it.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace tessaline::engine::content::test {

class TempContent {
public:
    TempContent() {
        root_ = std::filesystem::temp_directory_path() /
                ("tessaline-content-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "content");
    }
    ~TempContent() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    // The content root (inside a private folder, so tests can place files beside it).
    std::filesystem::path Root() const { return root_ / "content"; }
    std::filesystem::path Outside() const { return root_; }

    void Write(const std::string& relative, const std::string& text) const { WriteAt(Root() / relative, text); }
    static void WriteAt(const std::filesystem::path& path, const std::string& text) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

private:
    static inline int counter_ = 0;
    std::filesystem::path root_;
};

}  // namespace tessaline::engine::content::test
