/*
 * Sets glibc's mmap threshold to 8 MiB and its trim threshold to 16 MiB, unless GLIBC_TUNABLES
 * already names a malloc setting.
 */
#include "veyra/facility/gtk/body_allocation.hpp"

#include "veyra/core/log.hpp"

#include <malloc.h>

#include <cstdlib>
#include <string_view>

namespace veyra::facility::gtk {

void tune_allocation_for_bodies() {
  if (const char* tunables = std::getenv("GLIBC_TUNABLES");
      tunables != nullptr && std::string_view(tunables).find("glibc.malloc.") != std::string_view::npos) {
    return;
  }
  // If the first threshold is refused, the second is not tried.
  const bool ok = mallopt(M_MMAP_THRESHOLD, static_cast<int>(kBodyMmapThreshold)) == 1 &&
                  mallopt(M_TRIM_THRESHOLD, static_cast<int>(kBodyTrimThreshold)) == 1;
  log::debug("veyra::facility::gtk", "body allocation thresholds {}", ok ? "set" : "refused by the C library");
}

}  // namespace veyra::facility::gtk
