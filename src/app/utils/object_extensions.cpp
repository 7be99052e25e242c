/*
 * Does the type-independent part of the JSON helpers: parsing, indented writing and reporting of
 * skipped members. The ObjectExtensions templates call it around their own type conversion.
 */
#include "app/utils/object_extensions.hpp"

#include "engine/core/bounded_json.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"

namespace tessaline::app::utils::detail {

save::Json ParseJsonText(std::string_view json) {
    // Depth is measured on the raw text, so input nested too deeply is refused before the parser
    // builds anything.
    if (!engine::JsonDepthWithin(json))
        throw engine::FormatException("invalid JSON: nested deeper than " + std::to_string(engine::kJsonMaxDepth) +
                                      " levels");
    try {
        return save::Json::parse(json.begin(), json.end());
    } catch (const std::exception& e) {
        throw engine::FormatException(std::string("invalid JSON: ") + e.what());
    }
}

std::string DumpIndented(const save::Json& json) {
    // The replace handler writes U+FFFD for invalid UTF-8, where the default strict handler would
    // throw.
    return json.dump(2, ' ', false, save::Json::error_handler_t::replace);
}

void WarnProblems(std::string_view key, const save::JsonReader& reader) {
    auto logger = foundation::logging::LogManager::GetLogger<ObjectExtensions>();
    for (const auto& problem : reader.Problems())
        foundation::logging::LogWarning(logger, "[ObjectExtensions] \"{0}\": skipped {1}", key, problem);
}

}  // namespace tessaline::app::utils::detail
