/*
 * Answers a heap expansion request with a debug log line and the result 0, which ReserveMemory
 * discards, so its callers carry on without learning of the refusal.
 */
#include "foundation/utils/heap_reserve.hpp"

#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"

namespace tessaline::foundation::utils {

int NativeHeapControl::GC_expand_hp(std::int32_t bytes) {
    logging::LogDebug(logging::LogManager::GetLogger<NativeHeapControl>(),
                      "Heap reserve of {0} bytes skipped: not supported on this platform", bytes);
    return 0;
}

void NativeHeapControl::ReserveMemory(std::int32_t bytes) { (void)GC_expand_hp(bytes); }

}  // namespace tessaline::foundation::utils
