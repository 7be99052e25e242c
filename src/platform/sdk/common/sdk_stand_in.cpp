#include "platform/sdk/common/sdk_stand_in.hpp"

#include <fstream>
#include <sstream>

#include <spdlog/spdlog.h>

namespace tessaline::platform::sdk {

SdkStandIn::SdkStandIn(std::string name, const SdkPaths& paths) : name_(std::move(name)), paths_(paths) {
    if (!paths_.settingsDir) return;
    const auto file = *paths_.settingsDir / (name_ + ".json");
    std::ifstream in(file);
    if (!in) return;
    std::stringstream text;
    text << in.rdbuf();
    auto parsed = nlohmann::json::parse(text.str(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        spdlog::warn("[{}] settings file {} is not a JSON object; using defaults", name_, file.string());
        return;
    }
    settings_ = std::move(parsed);
}

std::optional<std::filesystem::path> SdkStandIn::RecordFile() const {
    if (!paths_.dataDir) return std::nullopt;
    return *paths_.dataDir / "sdk" / (name_ + ".jsonl");
}

void SdkStandIn::Record(const std::string& call, nlohmann::json fields) const {
    auto file = RecordFile();
    if (!file) return;
    std::error_code ec;
    std::filesystem::create_directories(file->parent_path(), ec);
    nlohmann::ordered_json line;
    line["call"] = call;
    for (auto& [k, v] : fields.items()) line[k] = v;
    std::ofstream out(*file, std::ios::app);
    if (!out) {
        spdlog::warn("[{}] cannot write {}", name_, file->string());
        return;
    }
    out << line.dump() << '\n';
}

}  // namespace tessaline::platform::sdk
