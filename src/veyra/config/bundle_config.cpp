/*
 * Names bundle types through a table indexed by enumerator value, so both orders must match.
 */
#include "veyra/config/bundle_config.hpp"

#include <array>

namespace veyra::config {

std::string_view to_text(BundleType type) {
  static constexpr std::array<std::string_view, 7> kNames{"deb", "rpm", "appimage", "msi", "nsis", "app", "dmg"};
  return kNames[static_cast<std::size_t>(type)];
}

}  // namespace veyra::config
