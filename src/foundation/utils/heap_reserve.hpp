#pragma once
// Up-front heap expansion. This platform's allocator has no such facility: GC_expand_hp logs and reports
// failure (0), and ReserveMemory then has no effect.
#include <cstdint>

namespace tessaline::foundation::utils {

class NativeHeapControl {
public:
    // Non-zero on success; always 0 here.
    static int GC_expand_hp(std::int32_t bytes);
    static void ReserveMemory(std::int32_t bytes);
};

}  // namespace tessaline::foundation::utils
