#pragma once
// Request and response bodies of custom schemes are buffers of up to a few
// MiB, made and freed once per request. With the C library's defaults each is
// a fresh mapping: every page faults in on first touch and every free unmaps
// it again, with a TLB shootdown across the process's threads. That cost
// dominated a 1 MiB round trip. Buffers below kBodyMmapThreshold come from the
// heap instead, and up to kBodyTrimThreshold of freed heap is kept for the
// next request rather than handed back at once.

#include <cstddef>

namespace veyra::facility::gtk {

inline constexpr std::size_t kBodyMmapThreshold = std::size_t{8} << 20;
inline constexpr std::size_t kBodyTrimThreshold = std::size_t{16} << 20;

// Once per process, before the first request. A setting the user made through
// GLIBC_TUNABLES is left alone.
void tune_allocation_for_bodies();

}  // namespace veyra::facility::gtk
