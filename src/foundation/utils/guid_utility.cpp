/*
 * Checks the arguments of name-based UUID creation before passing them to Uuid::NameBased, and
 * reorders bytes of a UUID array in place.
 */
#include "foundation/utils/guid_utility.hpp"

#include <utility>

#include "engine/core/exceptions.hpp"

namespace tessaline::foundation::utils {

namespace {
void CheckVersion(int version) {
    if (version != 3 && version != 5) throw engine::ArgumentOutOfRangeException("version must be either 3 or 5.");
}
}  // namespace

GuidUtility::Uuid GuidUtility::Create(const Uuid& namespaceId, std::span<const std::uint8_t> nameBytes, int version) {
    CheckVersion(version);
    return Uuid::NameBased(namespaceId, nameBytes, version);
}

GuidUtility::Uuid GuidUtility::Create(const Uuid& namespaceId, std::string_view name, int version) {
    CheckVersion(version);
    // The name's bytes are taken as they are, without a terminator, so the same text in another
    // encoding gives another UUID.
    auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(name.data()), name.size());
    return Uuid::NameBased(namespaceId, bytes, version);
}

GuidUtility::Uuid GuidUtility::Create(const Uuid& namespaceId, const char* name, int version) {
    // Must come before the string_view is built, because that constructor reads up to the
    // terminator and is undefined for null.
    if (name == nullptr) throw engine::ArgumentNullException("Value cannot be null. (Parameter 'name')");
    return Create(namespaceId, std::string_view(name), version);
}

// Bytes 8 to 15 stay put. Applying it twice restores the input: 00 11 22 33 becomes 33 22 11 00
// and then 00 11 22 33 again.
void GuidUtility::SwapByteOrder(std::span<std::uint8_t, 16> guid) {
    SwapBytes(guid, 0, 3);
    SwapBytes(guid, 1, 2);
    SwapBytes(guid, 4, 5);
    SwapBytes(guid, 6, 7);
}

void GuidUtility::SwapBytes(std::span<std::uint8_t> guid, size_t left, size_t right) {
    if (left >= guid.size() || right >= guid.size())
        throw engine::ArgumentOutOfRangeException("index outside the array");
    std::swap(guid[left], guid[right]);
}

}  // namespace tessaline::foundation::utils
