#pragma once
// The bundle kind a packaging step wrote into the executable: it overwrites
// the last three letters of a marker in the program's read-only data in place.

#include "veyra/config/bundle_config.hpp"

#include <string_view>

namespace veyra {

// The marker as built: 27 bytes, ending in "UNK".
inline constexpr std::string_view kUnpatchedBundleMarker = "__VEYRA_BUNDLE_TYPE_VAR_UNK";

// any thread. "DEB", "RPM", "APP" (AppImage), "MSI" and "NSS" (NSIS) name
// their kinds; anything else, the untouched marker among it, is an app bundle.
config::BundleType bundle_type_from_marker(std::string_view marker);

// any thread. Reads the marker as the executable stores it.
config::BundleType current_bundle_type();

}  // namespace veyra
