#pragma once
// A process-wide pool of reusable text builders. Created at first use with 5 empty builders of capacity 256;
// Get pops the most recently returned one (or makes a new one when empty), Return sets the length to 0,
// keeping the capacity, and keeps it for good. Get and Return are safe from any thread.
#include <memory>
#include <string>

namespace tessaline::foundation::utils::pools {

class StringBuilderPool {
public:
    static constexpr size_t InitialCount = 5;
    static constexpr size_t InitialCapacity = 256;

    static std::unique_ptr<std::string> Get();
    // A null builder throws engine::ArgumentNullException naming "stringBuilder".
    static void Return(std::unique_ptr<std::string> stringBuilder);
    static size_t Available();
};

}  // namespace tessaline::foundation::utils::pools
