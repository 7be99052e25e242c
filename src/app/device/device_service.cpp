/*
 * Judges from the device name alone whether layouts must shrink: the name is read from the system,
 * trimmed and searched for two keywords.
 */
#include "app/device/device_service.hpp"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <fstream>

namespace tessaline::app::device {
namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string Trim(std::string text) {
    const auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    text.erase(text.begin(), std::find_if(text.begin(), text.end(), notSpace));
    text.erase(std::find_if(text.rbegin(), text.rend(), notSpace).base(), text.end());
    return text;
}

}  // namespace

std::string ReadPlatformDeviceName() {
    std::ifstream in("/sys/class/dmi/id/product_name");
    std::string name;
    if (in && std::getline(in, name)) {
        name = Trim(name);
        // A blank first line counts as no name and falls through to the host name.
        if (!name.empty()) return name;
    }
    // Zero-filled and passed one byte short, so a truncated host name still ends in a null.
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) == 0) return Trim(host);
    return {};
}

bool AndroidDeviceService::IsDeviceHasNonStandardResolution() {
    // Lowercased first, so "X-TAB 10" becomes "x-tab 10" and matches; the keyword may sit anywhere
    // in the name.
    const auto name = Lower(_deviceName);
    return name.find("tab") != std::string::npos || name.find("fold") != std::string::npos;
}

}  // namespace tessaline::app::device
